#pragma once

#include <QWidget>

class QLabel;
class QSpinBox;
class QTableWidget;

namespace yz {
class Clock;
}

namespace yz::progress {

class DayBarsChart;
class WritingTracker;
class YearCalendar;

// "写作统计": the last 30 days as bars, the last year as a calendar of days,
// streaks, the best day, totals per book, and the daily goal, which is set
// here. It follows the tracker while it is open.
class WritingStatsWindow : public QWidget {
    Q_OBJECT
public:
    WritingStatsWindow(WritingTracker* tracker, const Clock* clock, QWidget* parent = nullptr);

    void reload();

    DayBarsChart* chart() const { return m_chart; }
    YearCalendar* calendar() const { return m_calendar; }
    QSpinBox* goalBox() const { return m_goal; }
    QTableWidget* books() const { return m_books; }
    QLabel* summary() const { return m_summary; }

private:
    WritingTracker* m_tracker;
    const Clock* m_clock;
    QLabel* m_summary;
    DayBarsChart* m_chart;
    YearCalendar* m_calendar;
    QTableWidget* m_books;
    QSpinBox* m_goal;
};

} // namespace yz::progress
