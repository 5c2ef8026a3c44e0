#include "backup_listing.h"

#include "chapter/backup_names.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace yz::recovery {

namespace {

struct Suffix {
    BackupKind kind;
    QString text;
};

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
    };
    return table;
}

struct TimeReading {
    QDateTime time;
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
    const QDate day(d.captured(1).toInt(), d.captured(2).toInt(), d.captured(3).toInt());
    if (!day.isValid())
        return out;
    const int dateLength = int(d.capturedLength(0));
    out.append({QDateTime(day, QTime(0, 0)), dateLength});
    const QRegularExpressionMatch t = hms.match(QStringView(name).mid(dateLength));
    if (!t.hasMatch())
        return out;
    const int h = t.captured(1).toInt();
    if (h > 0 && h < 24)
        out.append({QDateTime(day, QTime(h, 0)), dateLength + int(t.capturedEnd(1)) + 1});
    if (t.capturedLength(2) > 0) {
        const int m = t.captured(2).toInt();
        if (h < 24 && m > 0 && m < 60)
            out.append({QDateTime(day, QTime(h, m)), dateLength + int(t.capturedEnd(2)) + 1});
        if (t.capturedLength(3) > 0) {
            const int s = t.captured(3).toInt();
            if (h < 24 && m < 60 && s > 0 && s < 60)
                out.append({QDateTime(day, QTime(h, m, s)), dateLength + int(t.capturedEnd(3)) + 1});
        }
    }
    return out;
}

} // namespace

std::optional<BackupCopy> BackupListing::parse(const QString& fileName, const QDateTime& modified) {
    for (const Suffix& suffix : suffixes()) {
        if (!fileName.endsWith(suffix.text))
            continue;
        BackupCopy copy;
        copy.fileName = fileName;
        copy.kind = suffix.kind;
        copy.modified = modified;
        copy.time = modified;
        QString front = fileName.left(fileName.size() - suffix.text.size());
        if (isTimeStamped(suffix.kind)) {
            const QList<TimeReading> readings = timeReadings(front);
            if (!readings.isEmpty()) {
                // The reading closest to when the file was written; without a
                // modification time the longest one.
                const TimeReading* best = &readings.last();
                if (modified.isValid()) {
                    auto distance = [&](const TimeReading& r) { return qAbs(r.time.secsTo(modified)); };
                    for (const TimeReading& r : readings)
                        if (distance(r) < distance(*best))
                            best = &r;
                }
                copy.time = best->time;
                front = front.mid(best->length);
            }
        }
        copy.chapter = front;
        return copy;
    }
    return std::nullopt;
}

QList<BackupCopy> BackupListing::list(const QString& backupFolder) {
    QList<BackupCopy> copies;
    QDirIterator it(backupFolder, {QStringLiteral("*.ewd")}, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        std::optional<BackupCopy> copy = parse(info.fileName(), info.lastModified());
        if (!copy)
            continue;
        copy->path = info.filePath();
        copy->size = info.size();
        copies.append(std::move(*copy));
    }
    std::stable_sort(copies.begin(), copies.end(), [](const BackupCopy& a, const BackupCopy& b) {
        if (a.time != b.time)
            return a.time > b.time;
        if (a.modified != b.modified)
            return a.modified > b.modified;
        return a.fileName < b.fileName;
    });
    return copies;
}

QList<BackupCopy> BackupListing::forChapter(const QList<BackupCopy>& copies, const QString& chapter) {
    QList<BackupCopy> out;
    for (const BackupCopy& copy : copies)
        if (copy.chapter == chapter)
            out.append(copy);
    return out;
}

QString BackupListing::preRestoreName(const QString& chapter, const QDateTime& at) {
    return chapter::BackupNames::timeText(at) + chapter + suffixes().last().text;
}

qint64 BackupListing::folderSize(const QList<BackupCopy>& copies) {
    qint64 total = 0;
    for (const BackupCopy& copy : copies)
        total += copy.size;
    return total;
}

} // namespace yz::recovery
