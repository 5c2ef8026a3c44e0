#pragma once

#include "writing_history.h"

#include <QDate>
#include <QList>
#include <QMap>

namespace yz::progress {

// The figures the "写作统计" window shows, drawn from the history. A day
// counts towards a streak when the author wrote more by hand than deleted.
struct WritingStats {
    QDate today;
    qint64 todayWritten = 0;
    qint64 todayPasted = 0;
    int currentStreak = 0; // ending today, or yesterday while today is still empty
    int longestStreak = 0;
    QDate bestDay; // invalid while nothing was written
    qint64 bestDayWritten = 0;
    qint64 totalWritten = 0;
    qint64 totalPasted = 0;
    int daysWritten = 0;
    int daysGoalMet = 0;                           // 0 while no goal is set
    QMap<QString, WritingHistory::Amount> perBook; // "" for text of no chapter

    static WritingStats of(const WritingHistory& history, const QDate& today);
    // Written per day for the `count` days ending `last`, oldest first.
    static QList<qint64> lastDays(const WritingHistory& history, const QDate& last, int count);
};

} // namespace yz::progress
