#pragma once

#include "name_style.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace yz::notes {

class NameGenerator;

// "随机取名": ten names of the chosen style and gender, 换一批 for ten more;
// each can be copied or made into a 人物 card with one click. A surname typed
// in the box names a whole family.
class RandomNameWindow : public QWidget {
    Q_OBJECT
public:
    explicit RandomNameWindow(NameGenerator* generator, QWidget* parent = nullptr);

    // 换一批.
    void refresh();
    void setStyle(NameStyle style);
    void setGender(NameGender gender);
    NameStyle style() const;
    NameGender gender() const;
    void setSurname(const QString& surname);

    QStringList names() const { return m_names; }
    void copyName(int row);
    void requestCard(int row);

    QTableWidget* table() const { return m_table; }
    QLabel* status() const { return m_status; }
    QPushButton* againButton() const { return m_again; }

Q_SIGNALS:
    // The author wants a 人物 card of this name; gender and style are the
    // texts of genderText() and styleText().
    void cardRequested(const QString& name, const QString& gender, const QString& style);

private:
    QButtonGroup* choices(const QStringList& texts, const QString& prefix, QWidget* box);
    void showNames(const QStringList& names);

    NameGenerator* m_generator;
    QButtonGroup* m_styles;
    QButtonGroup* m_genders;
    QLineEdit* m_surname;
    QPushButton* m_again;
    QTableWidget* m_table;
    QLabel* m_status;
    QStringList m_names;
};

} // namespace yz::notes
