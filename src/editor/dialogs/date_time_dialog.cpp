/*
 * Offers the given moment written in eight fixed forms, some built by hand with Chinese date units
 * and some from Qt format strings. The dialog lists them with the first already selected. A
 * double-click accepts the dialog, and text() returns whichever form is current.
 */
#include "editor/dialogs/date_time_dialog.h"
#include "editor/dialogs/ok_cancel_buttons.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace yz::editor {

QStringList DateTimeDialog::forms(const QDateTime& now) {
    // QDate::dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the "- 1" when indexing this
    // list.
    static const QStringList weekdays = {QStringLiteral("星期一"), QStringLiteral("星期二"),
                                         QStringLiteral("星期三"), QStringLiteral("星期四"),
                                         QStringLiteral("星期五"), QStringLiteral("星期六"),
                                         QStringLiteral("星期日")};
    const QDate date = now.date();
    const QTime time = now.time();
    // The numbers are not padded: month 3, day 7 give "3月7日".
    const QString chineseDate =
        QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
    return {
        chineseDate,
        chineseDate + QLatin1Char(' ') + weekdays.at(date.dayOfWeek() - 1),
        date.toString(QStringLiteral("yyyy-MM-dd")),
        date.toString(QStringLiteral("yyyy/M/d")),
        chineseDate + QStringLiteral("%1时%2分").arg(time.hour()).arg(time.minute(), 2, 10, QLatin1Char('0')),
        time.toString(QStringLiteral("HH:mm")),
        time.toString(QStringLiteral("HH:mm:ss")),
        now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
    };
}

DateTimeDialog::DateTimeDialog(const QDateTime& now, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("日期和时间"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("formatList"));
    m_list->addItems(forms(now));
    m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    auto* buttons = OkCancelButtons::create(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString DateTimeDialog::text() const {
    const QListWidgetItem* item = m_list->currentItem();
    // An empty string when no form is current.
    return item ? item->text() : QString();
}

} // namespace yz::editor
