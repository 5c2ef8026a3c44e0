/*
 * Computes one sitting's progress: words as the difference between two writtenSince() totals,
 * minutes from the start time, and the texts and record derived from these.
 */
#include "sitting.h"

#include "progress/writing_history.h"

namespace yz::focus {

Sitting::Sitting(Kind kind, qint64 goal, const QDateTime& start, qint64 writtenAtStart)
    : m_kind(kind), m_goal(qMax<qint64>(1, goal)), m_start(start), m_writtenAtStart(writtenAtStart) {}

qint64 Sitting::minutes(const QDateTime& now) const {
    // Negative elapsed time, such as a clock set back, counts as 0; 150 seconds give 2 minutes.
    return qMax<qint64>(0, m_start.secsTo(now)) / 60;
}

qint64 Sitting::secondsLeft(const QDateTime& now) const {
    // A 30-minute goal after 1000 seconds leaves 1800 − 1000 = 800 seconds.
    return qMax<qint64>(0, m_goal * 60 - qMax<qint64>(0, m_start.secsTo(now)));
}

bool Sitting::isMet(qint64 writtenNow, const QDateTime& now) const {
    return m_kind == Kind::Words ? words(writtenNow) >= m_goal : secondsLeft(now) == 0;
}

QString Sitting::remainingText(qint64 writtenNow, const QDateTime& now) const {
    if (isMet(writtenNow, now))
        return {};
    if (m_kind == Kind::Words)
        return QStringLiteral("还差 %1 字").arg(m_goal - words(writtenNow));
    // A started minute counts whole: "还差 0 分钟" would read as done.
    return QStringLiteral("还差 %1 分钟").arg((secondsLeft(now) + 59) / 60);
}

QString Sitting::progressText(qint64 writtenNow, const QDateTime& now) const {
    const QString done = isMet(writtenNow, now) ? QStringLiteral("（已达成）") : QString();
    if (m_kind == Kind::Words)
        return QStringLiteral("小黑屋：已写 %1 / %2 字%3").arg(words(writtenNow)).arg(m_goal).arg(done);
    return QStringLiteral("小黑屋：已写 %1 / %2 分钟%3").arg(minutes(now)).arg(m_goal).arg(done);
}

progress::SittingRecord Sitting::record(qint64 writtenNow, const QDateTime& now,
                                        progress::SittingRecord::Ending ending) const {
    progress::SittingRecord r;
    r.start = m_start;
    // An Open record, written when the sitting starts, has no end time.
    if (ending != progress::SittingRecord::Ending::Open)
        r.end = now;
    r.kind = m_kind;
    r.goal = m_goal;
    r.words = words(writtenNow);
    r.minutes = minutes(now);
    r.met = isMet(writtenNow, now);
    r.ending = ending;
    return r;
}

qint64 Sitting::writtenSince(const progress::WritingHistory& history, const QDate& from) {
    qint64 sum = 0;
    // lowerBound() starts at the first recorded day on or after `from`, so days missing from the
    // history are simply skipped.
    for (auto d = history.days().lowerBound(from); d != history.days().cend(); ++d)
        sum += history.day(d.key()).written;
    return sum;
}

} // namespace yz::focus
