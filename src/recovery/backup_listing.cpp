/*
 * Turns backup folder entries into BackupCopy records. Each file name is matched against a table
 * of kind endings. For time-stamped kinds, the leading time text is read in every possible way,
 * and the reading closest to the file's modification time is kept. LocalClock converts between UTC
 * milliseconds and a naive local-seconds scale, caching the UTC offset per day so a large listing
 * asks the time zone only once per day. list() walks the folder, parses each name and sorts newest
 * first, while the naming helpers build names from the same ending table that parsing reads.
 */
#include "backup_listing.h"

#include "chapter/backup_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <filesystem>

namespace yz::recovery {

namespace {

struct Suffix {
    BackupKind kind;
    QString text;
};

// parseWith takes the first entry whose ending the name carries, so the order of this table
// decides which kind a name gets when one ending is the tail of another.
const QList<Suffix>& suffixes() {
    using chapter::BackupNames;
    using chapter::CopyKind;
    static const QList<Suffix> table = {
        {BackupKind::Automatic, BackupNames::suffix(CopyKind::Automatic)},
        {BackupKind::Enter1, BackupNames::suffix(CopyKind::Enter1)},
        {BackupKind::Enter2, BackupNames::suffix(CopyKind::Enter2)},
        {BackupKind::Capsule, BackupNames::suffix(CopyKind::Capsule)},
        {BackupKind::ClosingCapsule, BackupNames::suffix(CopyKind::ClosingCapsule)},
        {BackupKind::Timed, BackupNames::suffix(CopyKind::Timed)},
        {BackupKind::Manual, BackupNames::suffix(CopyKind::Manual)},
        {BackupKind::PreRestore, QStringLiteral("-恢复前备份.ewd")},
        {BackupKind::PreCrash, QStringLiteral("-崩溃前副本.ewd")},
        {BackupKind::PreReplace, QStringLiteral("-替换前备份.ewd")},
    };
    return table;
}

// The Julian day of 1970-01-01; it puts QDate::toJulianDay and Unix time on one scale.
constexpr qint64 unixEpochJulianDay = 2440588;
constexpr qint64 secondsPerDay = 86400;

// Rounds toward negative infinity, where C++ division truncates: floorDiv(-1500, 1000) is -1 - 1 =
// -2 (since -1500 % 1000 is -500 and the signs differ), so instants before the epoch fall on the
// right second and day.
qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Local wall-clock times as seconds on one scale, without asking the time
// zone for each copy: the offset from UTC is looked up once per day.
class LocalClock {
public:
    // Seconds since Julian day 0 of a wall-clock date and time with no time zone applied;
    // milliseconds are dropped.
    static qint64 naive(const QDate& date, const QTime& time) {
        return date.toJulianDay() * secondsPerDay + time.msecsSinceStartOfDay() / 1000;
    }
    // The local wall-clock time of an instant, on the naive scale.
    qint64 naiveOf(qint64 utcMs) {
        const qint64 secs = floorDiv(utcMs, 1000);
        const qint64 day = floorDiv(secs, secondsPerDay);
        // The offset is taken at noon UTC of the instant's day, so on a day the offset changes,
        // every instant of that day uses the noon offset.
        auto it = m_offsetByUtcDay.find(day);
        if (it == m_offsetByUtcDay.end()) {
            const qint64 noon = (day * secondsPerDay + secondsPerDay / 2) * 1000;
            it = m_offsetByUtcDay.insert(
                day, QDateTime::fromMSecsSinceEpoch(noon, Qt::UTC).toLocalTime().offsetFromUtc());
        }
        // Example: utcMs 0 with an offset of 28800 gives 28800 + 2440588 * 86400, which is exactly
        // naive(1970-01-01, 08:00).
        return secs + *it + unixEpochJulianDay * secondsPerDay;
    }
    // Milliseconds since the epoch of a local wall-clock time.
    qint64 utcMsOf(const QDate& date, const QTime& time) {
        // The reverse of naiveOf: the local day's offset, taken at local noon, is subtracted, and
        // the milliseconds that naive dropped are added back.
        auto it = m_offsetByLocalDay.find(date.toJulianDay());
        if (it == m_offsetByLocalDay.end())
            it = m_offsetByLocalDay.insert(date.toJulianDay(), QDateTime(date, QTime(12, 0)).offsetFromUtc());
        return (naive(date, time) - *it - unixEpochJulianDay * secondsPerDay) * 1000 + time.msec();
    }

private:
    // Keyed by the day number since the Unix epoch, while m_offsetByLocalDay is keyed by Julian
    // day; the two scales differ, so the maps stay separate.
    QHash<qint64, int> m_offsetByUtcDay;
    QHash<qint64, int> m_offsetByLocalDay;
};

struct TimeReading {
    QDate date;
    QTime time;
    int length = 0; // characters of the name the time text takes
};

// Every way the front of `name` can be read as a time text. The writer
// leaves out trailing zero parts, so 21时5分钟 may be 21:05 before the
// chapter 钟 or 21:00 before the chapter 5分钟.
QList<TimeReading> timeReadings(const QString& name) {
    static const QRegularExpression date(QStringLiteral("^(\\d{1,4})年(\\d{1,2})月(\\d{1,2})日"));
    static const QRegularExpression hms(QStringLiteral("^(\\d{1,2})时(?:(\\d{1,2})分(?:(\\d{1,2})秒)?)?"));
    QList<TimeReading> out;
    const QRegularExpressionMatch d = date.match(name);
    if (!d.hasMatch())
        return out;
    // Impossible values such as month 13 make the date invalid, and then the name has no reading
    // at all.
    const QDate day(d.captured(1).toInt(), d.captured(2).toInt(), d.captured(3).toInt());
    if (!day.isValid())
        return out;
    const int dateLength = int(d.capturedLength(0));
    // The date alone, at midnight, is always the first reading.
    out.append({day, QTime(0, 0), dateLength});
    const QRegularExpressionMatch t = hms.match(QStringView(name).mid(dateLength));
    if (!t.hasMatch())
        return out;
    const int h = t.captured(1).toInt();
    // Hour 0 is not added as a reading of its own, since it would equal the date-only reading; the
    // length adds 1 for 时. For "2019年5月1日21时5分钟" the date takes 9 characters, 21:00 takes 12 and
    // leaves "5分钟", and 21:05 takes 14 and leaves "钟".
    if (h > 0 && h < 24)
        out.append({day, QTime(h, 0), dateLength + int(t.capturedEnd(1)) + 1});
    if (t.capturedLength(2) > 0) {
        const int m = t.captured(2).toInt();
        // A zero minute (and below, a zero second) would repeat the shorter reading, so only
        // nonzero parts add a reading.
        if (h < 24 && m > 0 && m < 60)
            out.append({day, QTime(h, m), dateLength + int(t.capturedEnd(2)) + 1});
        if (t.capturedLength(3) > 0) {
            const int s = t.captured(3).toInt();
            if (h < 24 && m < 60 && s > 0 && s < 60)
                out.append({day, QTime(h, m, s), dateLength + int(t.capturedEnd(3)) + 1});
        }
    }
    return out;
}

std::optional<BackupCopy> parseWith(const QString& fileName, qint64 modifiedMs, LocalClock& clock) {
    for (const Suffix& suffix : suffixes()) {
        if (!fileName.endsWith(suffix.text))
            continue;
        BackupCopy copy;
        copy.fileName = fileName;
        copy.kind = suffix.kind;
        copy.modified = QDateTime::fromMSecsSinceEpoch(modifiedMs, Qt::UTC);
        // Ordered by the file time unless a time stamp is read below.
        copy.order = modifiedMs;
        QString front = fileName.left(fileName.size() - suffix.text.size());
        if (isTimeStamped(suffix.kind)) {
            const QList<TimeReading> readings = timeReadings(front);
            if (!readings.isEmpty()) {
                // The reading closest to when the file was written.
                const qint64 written = clock.naiveOf(modifiedMs);
                auto distance = [&](const TimeReading& r) {
                    return qAbs(LocalClock::naive(r.date, r.time) - written);
                };
                // Starts from the last, longest reading, and only a strictly smaller distance
                // replaces it, so a tie with the longest reading keeps the longest.
                const TimeReading* best = &readings.last();
                for (const TimeReading& r : readings)
                    if (distance(r) < distance(*best))
                        best = &r;
                copy.stampDate = best->date;
                copy.stampTime = best->time;
                // The stamp, taken as local time, becomes the sort key, so copies order by the
                // time in their names rather than by when the file was last touched.
                copy.order = clock.utcMsOf(best->date, best->time);
                // The chapter is what remains after the chosen time text; with no reading, the
                // whole front is the chapter.
                front = front.mid(best->length);
            }
        }
        copy.chapter = front;
        return copy;
    }
    return std::nullopt;
}

} // namespace

std::optional<BackupCopy> BackupListing::parse(const QString& fileName, const QDateTime& modified) {
    // A fresh clock for each call, so no offset cache is shared between calls.
    LocalClock clock;
    return parseWith(fileName, modified.toMSecsSinceEpoch(), clock);
}

QList<BackupCopy> BackupListing::list(const QString& backupFolder) {
    // std::filesystem hands out modification times as they are stored;
    // QFileInfo would turn each into local time, which costs more than all
    // the rest of the listing.
    namespace fs = std::filesystem;
    QList<BackupCopy> copies;
    LocalClock clock;
    std::error_code error;
    const fs::path folder(QFile::encodeName(backupFolder).toStdString());
    // A folder that cannot be opened, or an error while stepping, ends the walk with whatever has
    // been collected so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (path.extension() != ".ewd")
            continue;
        // A separate error code, so one entry that cannot be examined is skipped without ending
        // the walk.
        std::error_code statError;
        if (!it->is_regular_file(statError))
            continue;
        const auto written = it->last_write_time(statError);
        const std::uintmax_t size = it->file_size(statError);
        if (statError)
            continue;
        // file_clock::to_sys moves the stored time onto the system clock's epoch before it is
        // counted as milliseconds.
        const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::file_clock::to_sys(written).time_since_epoch())
                              .count();
        std::optional<BackupCopy> copy =
            parseWith(QFile::decodeName(QByteArray::fromStdString(path.filename().native())), ms, clock);
        if (!copy)
            continue;
        copy->path = QFile::decodeName(QByteArray::fromStdString(path.native()));
        copy->size = qint64(size);
        copies.append(std::move(*copy));
    }
    // Newer order first; equal orders fall back to ascending file name, so the result does not
    // depend on directory order.
    std::sort(copies.begin(), copies.end(), [](const BackupCopy& a, const BackupCopy& b) {
        if (a.order != b.order)
            return a.order > b.order;
        return a.fileName < b.fileName;
    });
    return copies;
}

QList<BackupCopy> BackupListing::drafts(const QString& draftsFolder) {
    QList<BackupCopy> copies;
    for (const QFileInfo& file :
         QDir(draftsFolder).entryInfoList({QStringLiteral("*.ewd")}, QDir::Files, QDir::Time)) {
        BackupCopy copy;
        copy.path = file.filePath();
        copy.fileName = file.fileName();
        copy.chapter = file.completeBaseName();
        copy.kind = BackupKind::Draft;
        copy.modified = file.lastModified().toUTC();
        copy.order = copy.modified.toMSecsSinceEpoch();
        copy.size = file.size();
        copies.append(std::move(copy));
    }
    return copies;
}

// Exact name match; the input order, newest first when it comes from list(), is kept.
QList<BackupCopy> BackupListing::forChapter(const QList<BackupCopy>& copies, const QString& chapter) {
    QList<BackupCopy> out;
    for (const BackupCopy& copy : copies)
        if (copy.chapter == chapter)
            out.append(copy);
    return out;
}

QString BackupListing::stampedName(BackupKind kind, const QString& chapter, const QDateTime& at) {
    // A kind missing from the table, such as Draft, yields an empty name.
    for (const Suffix& suffix : suffixes())
        if (suffix.kind == kind)
            return chapter::BackupNames::timeText(at) + chapter + suffix.text;
    return QString();
}

QString BackupListing::preRestoreName(const QString& chapter, const QDateTime& at) {
    return stampedName(BackupKind::PreRestore, chapter, at);
}

QString BackupListing::preReplaceName(const QString& chapter, const QDateTime& at) {
    return stampedName(BackupKind::PreReplace, chapter, at);
}

// Sums the sizes of the listed copies only, not of other files in the folder.
qint64 BackupListing::folderSize(const QList<BackupCopy>& copies) {
    qint64 total = 0;
    for (const BackupCopy& copy : copies)
        total += copy.size;
    return total;
}

} // namespace yz::recovery
