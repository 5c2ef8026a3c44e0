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
class SittingLog;
class WritingTracker;
class YearCalendar;

// "写作统计": the last 30 days as bars, the last year as a calendar of days,
// streaks, the best day, totals per book, and the daily goal, which is set
// here. It follows the tracker while it is open.
class WritingStatsWindow : public QWidget {
    Q_OBJECT
public:
    // `sittings`, when given, are the 小黑屋 sittings listed below the rest.
    WritingStatsWindow(WritingTracker* tracker, const Clock* clock, QWidget* parent = nullptr,
                       const SittingLog* sittings = nullptr);

    void reload();

    DayBarsChart* chart() const { return m_chart; }
    YearCalendar* calendar() const { return m_calendar; }
    QSpinBox* goalBox() const { return m_goal; }
    QTableWidget* books() const { return m_books; }
    QLabel* summary() const { return m_summary; }
    QTableWidget* sittingsTable() const { return m_sittingsTable; }
    QLabel* sittingsSummary() const { return m_sittingsSummary; }

private:
    void reloadSittings();

    WritingTracker* m_tracker;
    const Clock* m_clock;
    QLabel* m_summary;
    DayBarsChart* m_chart;
    YearCalendar* m_calendar;
    QTableWidget* m_books;
    QSpinBox* m_goal;
    const SittingLog* m_sittings;
    QLabel* m_sittingsSummary = nullptr;
    QTableWidget* m_sittingsTable = nullptr;
};

} // namespace yz::progress
