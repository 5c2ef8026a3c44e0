#include "writing_stats.h"

namespace yz::progress {

WritingStats WritingStats::of(const WritingHistory& history, const QDate& today) {
    WritingStats s;
    s.today = today;
    const WritingHistory::Amount now = history.day(today);
    s.todayWritten = now.written;
    s.todayPasted = now.pasted;

    QDate runEnd;
    int run = 0;
    for (auto d = history.days().cbegin(); d != history.days().cend(); ++d) {
        qint64 written = 0;
        for (auto c = d->cbegin(); c != d->cend(); ++c) {
            written += c->written;
            s.totalPasted += c->pasted;
            WritingHistory::Amount& book = s.perBook[WritingHistory::bookOf(c.key())];
            book.written += c->written;
            book.pasted += c->pasted;
        }
        s.totalWritten += written;
        if (written <= 0)
            continue;
        ++s.daysWritten;
        if (history.goal() > 0 && written >= history.goal())
            ++s.daysGoalMet;
        if (written > s.bestDayWritten) {
            s.bestDayWritten = written;
            s.bestDay = d.key();
        }
        // The map is ordered by date, so a run goes on exactly when this day
        // follows the last one that counted.
        run = (runEnd.isValid() && runEnd.addDays(1) == d.key()) ? run + 1 : 1;
        runEnd = d.key();
        s.longestStreak = qMax(s.longestStreak, run);
    }
    if (runEnd.isValid() && runEnd <= today && (runEnd == today || runEnd == today.addDays(-1)))
        s.currentStreak = run;
    // Days after `today` (a clock set back) do not make a current streak;
    // the run through today is counted again without them.
    if (runEnd.isValid() && runEnd > today) {
        int back = 0;
        QDate d = history.day(today).written > 0 ? today : today.addDays(-1);
        while (history.day(d).written > 0) {
            ++back;
            d = d.addDays(-1);
        }
        s.currentStreak = back;
    }
    return s;
}

QList<qint64> WritingStats::lastDays(const WritingHistory& history, const QDate& last, int count) {
    QList<qint64> out;
    out.reserve(count);
    for (int i = count - 1; i >= 0; --i)
        out.append(history.day(last.addDays(-i)).written);
    return out;
}

} // namespace yz::progress
