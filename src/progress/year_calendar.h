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
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The colour of a day's square; a day without writing takes its shade
    // from the palette, so it sits quietly on a dark one too.
    QColor colourOf(qint64 written) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QDate dateAt(const QPoint& point) const;
    // The weekday and month names are written smaller than the text, and the
    // room they take before the squares follows from that font.
    QFont labelFont() const;
    int left() const;
    int top() const;

    QDate m_last;
    QHash<QDate, qint64> m_written;
    qint64 m_goal = 0;
    qint64 m_most = 0;
};

} // namespace yz::progress
