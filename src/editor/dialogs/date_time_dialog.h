#pragma once

#include <QDateTime>
#include <QDialog>

class QListWidget;

namespace yz::editor {

// "日期和时间": the moment written in several forms; OK inserts the chosen.
class DateTimeDialog : public QDialog {
    Q_OBJECT
public:
    DateTimeDialog(const QDateTime& now, QWidget* parent = nullptr);

    static QStringList forms(const QDateTime& now);
    QListWidget* list() const { return m_list; }
    QString text() const;

private:
    QListWidget* m_list;
};

} // namespace yz::editor
