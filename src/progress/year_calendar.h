#pragma once

#include <QDate>
#include <QHash>
#include <QWidget>

namespace yz::progress {

// The last year as a calendar of days: a column per week, Monday on top,
// each day's square the darker the more was written that day.
class YearCalendar : public QWidget {
    Q_OBJECT
public:
    explicit YearCalendar(QWidget* parent = nullptr);

    void setDays(const QDate& last, const QHash<QDate, qint64>& written, qint64 goal);
    // The square of `date`; empty outside the year shown.
    QRect cellRect(const QDate& date) const;
    QDate firstDay() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QDate dateAt(const QPoint& point) const;
    QColor colourOf(qint64 written) const;

    QDate m_last;
    QHash<QDate, qint64> m_written;
    qint64 m_goal = 0;
    qint64 m_most = 0;
};

} // namespace yz::progress
