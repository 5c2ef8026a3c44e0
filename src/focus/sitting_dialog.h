#pragma once

#include "sitting.h"

#include <QDialog>

class QRadioButton;
class QSpinBox;

namespace yz::focus {

// "小黑屋": the goal of this sitting, so many characters or so many minutes.
class SittingDialog : public QDialog {
    Q_OBJECT
public:
    explicit SittingDialog(QWidget* parent = nullptr);

    Sitting::Kind kind() const;
    qint64 amount() const;
    // Fills the dialog in (the author's last goal; tests).
    void setGoal(Sitting::Kind kind, qint64 amount);

    QRadioButton* wordsChoice() const { return m_words; }
    QRadioButton* minutesChoice() const { return m_minutes; }
    QSpinBox* wordsBox() const { return m_wordsBox; }
    QSpinBox* minutesBox() const { return m_minutesBox; }

private:
    QRadioButton* m_words;
    QRadioButton* m_minutes;
    QSpinBox* m_wordsBox;
    QSpinBox* m_minutesBox;
};

} // namespace yz::focus
