#pragma once

#include "progress/sitting_log.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace yz::progress {
class WritingHistory;
}

namespace yz::focus {

// A 小黑屋 sitting's arithmetic, without widgets: what the author set out to
// do, how far he is, and what is left. The words of a sitting are the net
// characters written by hand since it began, as the writing history counts
// them (typing adds, deleting subtracts). Pasted text does not count: the
// room is for writing, and one paste would otherwise open its door.
class Sitting {
public:
    using Kind = progress::SittingRecord::GoalKind;

    // `writtenAtStart`: writtenSince(history, start date) when it began.
    Sitting(Kind kind, qint64 goal, const QDateTime& start, qint64 writtenAtStart);

    Kind kind() const { return m_kind; }
    qint64 goal() const { return m_goal; }
    const QDateTime& start() const { return m_start; }

    // `writtenNow`: writtenSince(history, start().date()) now.
    qint64 words(qint64 writtenNow) const { return writtenNow - m_writtenAtStart; }
    // Whole minutes since the start.
    qint64 minutes(const QDateTime& now) const;
    bool isMet(qint64 writtenNow, const QDateTime& now) const;
    // "还差 120 字" / "还差 5 分钟"; empty once met.
    QString remainingText(qint64 writtenNow, const QDateTime& now) const;
    // "小黑屋：已写 180 / 300 字" / "小黑屋：已写 12 / 30 分钟", and whether met.
    QString progressText(qint64 writtenNow, const QDateTime& now) const;

    progress::SittingRecord record(qint64 writtenNow, const QDateTime& now,
                                   progress::SittingRecord::Ending ending) const;

    // Net characters written by hand from `from` to the last day of the
    // history: a sitting that runs past midnight keeps both days' writing.
    static qint64 writtenSince(const progress::WritingHistory& history, const QDate& from);

private:
    qint64 secondsLeft(const QDateTime& now) const;

    Kind m_kind;
    qint64 m_goal;
    QDateTime m_start;
    qint64 m_writtenAtStart;
};

} // namespace yz::focus
