/*
 * Keeps the sittings in a list sorted by start time, with the start as the key for replacing a
 * record. On disk the log is a magic line, then one tab-separated line per sitting: start, end,
 * goal kind, goal, words, minutes, the met word and the ending word. `fromBytes` feeds each good
 * line through `put`, so when two lines share a start the later one is kept. `load` clears the
 * list and then hands the bytes to `loadRecordFile`, and `save` writes them atomically.
 * `outcomeText` and `goalText` only format a record for display.
 */
#include "sitting_log.h"

#include "platform/atomic_file.h"
#include "record_file.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace yz::progress {

namespace {
const QByteArray kMagic = QByteArrayLiteral("砚舟小黑屋记录 1");

// Words on disk, so the file reads plainly and a later ending can be added
// without making old files wrong.
QByteArray kindWord(SittingRecord::GoalKind kind) {
    // Any kind but `Minutes` is written as 字, and 字 reads back as `Words`.
    return kind == SittingRecord::GoalKind::Minutes ? QByteArrayLiteral("分钟") : QByteArrayLiteral("字");
}

QByteArray endingWord(SittingRecord::Ending ending) {
    switch (ending) {
    case SittingRecord::Ending::Left:
        return QByteArrayLiteral("离开");
    case SittingRecord::Ending::Forced:
        return QByteArrayLiteral("强制退出");
    case SittingRecord::Ending::ProgramEnded:
        return QByteArrayLiteral("程序结束");
    case SittingRecord::Ending::Open:
        break;
    }
    return QByteArrayLiteral("未结束");
}

// Inverts `endingWord` by trying each of the four endings; an unknown word gives nullopt, and
// `fromBytes` then drops the line.
std::optional<SittingRecord::Ending> endingOf(const QByteArray& word) {
    for (auto e : {SittingRecord::Ending::Open, SittingRecord::Ending::Left, SittingRecord::Ending::Forced,
                   SittingRecord::Ending::ProgramEnded})
        if (endingWord(e) == word)
            return e;
    return std::nullopt;
}

QByteArray timeText(const QDateTime& at) {
    // An invalid time is written as "-", which fails to parse on reading: an open sitting's end
    // comes back invalid, and a line whose start is "-" is dropped.
    return at.isValid() ? at.toString(Qt::ISODate).toLatin1() : QByteArrayLiteral("-");
}
} // namespace

void SittingLog::put(const SittingRecord& record) {
    // Linear search by start. A replacement keeps its place because its start is unchanged; only a
    // new record needs the sort.
    for (SittingRecord& r : m_sittings)
        if (r.start == record.start) {
            r = record;
            return;
        }
    m_sittings << record;
    std::stable_sort(m_sittings.begin(), m_sittings.end(),
                     [](const SittingRecord& a, const SittingRecord& b) { return a.start < b.start; });
}

QList<SittingRecord> SittingLog::recent(int count) const {
    QList<SittingRecord> out;
    // Walks back from the newest; a `count` of zero or less gives an empty list.
    for (qsizetype i = m_sittings.size() - 1; i >= 0 && out.size() < count; --i)
        out << m_sittings.at(i);
    return out;
}

int SittingLog::metCount() const {
    return int(std::count_if(m_sittings.cbegin(), m_sittings.cend(), [](const auto& r) { return r.met; }));
}

QByteArray SittingLog::toBytes() const {
    QByteArray out = kMagic + '\n';
    for (const SittingRecord& r : m_sittings)
        out += timeText(r.start) + '\t' + timeText(r.end) + '\t' + kindWord(r.kind) + '\t' +
               QByteArray::number(r.goal) + '\t' + QByteArray::number(r.words) + '\t' +
               QByteArray::number(r.minutes) + '\t' + (r.met ? "达成" : "未达成") + '\t' +
               endingWord(r.ending) + '\n';
    return out;
}

bool SittingLog::fromBytes(const QByteArray& bytes) {
    // `trimmed` below also strips the '\r' of CRLF lines. The empty piece after the final '\n' has
    // one field and is skipped.
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != kMagic)
        return false;
    m_sittings.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines.at(i).trimmed().split('\t');
        // Fields a later version adds go at the end of the line.
        if (f.size() < 8)
            continue;
        SittingRecord r;
        r.start = QDateTime::fromString(QString::fromLatin1(f.at(0)), Qt::ISODate);
        r.end = QDateTime::fromString(QString::fromLatin1(f.at(1)), Qt::ISODate);
        bool ok[3] = {};
        r.goal = f.at(3).toLongLong(&ok[0]);
        r.words = f.at(4).toLongLong(&ok[1]);
        r.minutes = f.at(5).toLongLong(&ok[2]);
        const auto ending = endingOf(f.at(7));
        const bool kindKnown = f.at(2) == kindWord(SittingRecord::GoalKind::Words) ||
                               f.at(2) == kindWord(SittingRecord::GoalKind::Minutes);
        if (!r.start.isValid() || !kindKnown || !ok[0] || !ok[1] || !ok[2] || !ending)
            continue;
        r.kind = f.at(2) == kindWord(SittingRecord::GoalKind::Minutes) ? SittingRecord::GoalKind::Minutes
                                                                       : SittingRecord::GoalKind::Words;
        // Any word other than 达成 reads as not met.
        r.met = f.at(6) == "达成";
        r.ending = *ending;
        // Going through `put` keeps the list sorted even if the file's lines are out of order.
        put(r);
    }
    return true;
}

bool SittingLog::load(const QString& path, QString* error) {
    // Cleared first, so a missing, empty or rejected file leaves an empty log.
    m_sittings.clear();
    return loadRecordFile(
        path, [this](const QByteArray& bytes) { return fromBytes(bytes); },
        QStringLiteral("“%1”不是砚舟的小黑屋记录").arg(path), error);
}

bool SittingLog::save(const QString& path, QString* error) const {
    return AtomicFile::write(path, toBytes(), error);
}

QString SittingLog::outcomeText(const SittingRecord& r) {
    // A met goal wins over however the sitting ended.
    if (r.met)
        return QStringLiteral("达成");
    switch (r.ending) {
    case SittingRecord::Ending::Forced:
        return QStringLiteral("未达成（强制退出）");
    case SittingRecord::Ending::ProgramEnded:
        return QStringLiteral("未达成（程序结束）");
    case SittingRecord::Ending::Open:
        // An `Open` record that has an end time reads as not met rather than still running.
        return r.end.isValid() ? QStringLiteral("未达成") : QStringLiteral("未结束");
    case SittingRecord::Ending::Left:
        break;
    }
    return QStringLiteral("未达成");
}

QString SittingLog::goalText(const SittingRecord& r) {
    return r.kind == SittingRecord::GoalKind::Minutes ? QStringLiteral("%1 分钟").arg(r.goal)
                                                      : QStringLiteral("%1 字").arg(r.goal);
}

} // namespace yz::progress
