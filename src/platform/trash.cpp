#include "trash.h"

#include "platform/atomic_file.h"
#include "platform/trash_record.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>
#include <utility>

namespace yz {

namespace {

const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");
const QString kRecordSuffix = QStringLiteral(".trashinfo");
// Hidden, so a file manager showing 回收站 shows the deleted entries only.
const QString kRecordsFolder = QStringLiteral(".info");

bool writableDir(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && info.isWritable();
}

bool occupied(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString freeNameIn(const QString& folder, const QString& name) {
    const QString stamp = QDateTime::currentDateTime().toString(kStampFormat);
    QString candidate = QDir(folder).filePath(stamp + QLatin1Char('-') + name);
    for (int n = 2; occupied(candidate); ++n)
        candidate = QDir(folder).filePath(QStringLiteral("%1-%2-%3").arg(stamp).arg(n).arg(name));
    return candidate;
}

QString diskFromMounts(const QString& path) {
    const QStorageInfo disk(path);
    if (!disk.isValid())
        return QString();
    return QString::fromLocal8Bit(disk.device()) + QLatin1Char('\n') + disk.rootPath();
}

// The mount table, unless a test has put a machine of its own in its place.
Trash::DiskOf g_diskOf = diskFromMounts;

QString systemTrashFolder() {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return dataHome.isEmpty() ? QString() : QDir(dataHome).filePath(QStringLiteral("Trash"));
}

// True when `path` lies inside `folder` (both absolute and clean).
bool inside(const QString& path, const QString& folder) {
    return path.startsWith(folder + QLatin1Char('/'));
}

std::optional<TrashRecord> readRecord(const QString& path) {
    QFile file(path);
    // A record is a few lines; anything large is not one of them.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return std::nullopt;
    return TrashRecord::parse(file.readAll());
}

// Entries of our own folder: every one of them is listed, with its record
// when it has one. Entries from before records were kept carry the time in
// their name and no place.
QList<Trash::Item> ownItems(const QString& fallbackFolder) {
    QList<Trash::Item> items;
    const QString base = QFileInfo(fallbackFolder).absolutePath();
    static const QRegularExpression stamped(QStringLiteral("^(\\d{8}-\\d{6})-"));
    const QFileInfoList entries =
        QDir(fallbackFolder)
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == kRecordsFolder)
            continue;
        Trash::Item item;
        item.placedAt = entry.filePath();
        const QString recordPath = Trash::recordOf(item.placedAt);
        if (const std::optional<TrashRecord> record = readRecord(recordPath)) {
            item.recordPath = recordPath;
            item.originalPath = QDir::cleanPath(QDir(base).absoluteFilePath(record->path));
            item.deletedAt = record->deletedAt;
        }
        if (!item.deletedAt.isValid()) {
            const QRegularExpressionMatch match = stamped.match(entry.fileName());
            item.deletedAt = match.hasMatch() ? QDateTime::fromString(match.captured(1), kStampFormat)
                                              : entry.lastModified();
        }
        items.append(item);
    }
    return items;
}

QList<Trash::Item> systemItems(const QString& root) {
    QList<Trash::Item> items;
    const QString trash = systemTrashFolder();
    if (trash.isEmpty())
        return items;
    // The desktop writes the absolute path it was given; the books folder
    // may have been reached through a link.
    QStringList roots{QDir::cleanPath(QFileInfo(root).absoluteFilePath())};
    const QString canonical = QFileInfo(root).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != roots.first())
        roots.append(canonical);
    const QDir info(trash + QStringLiteral("/info"));
    const QStringList records =
        info.entryList({QLatin1Char('*') + kRecordSuffix}, QDir::Files | QDir::Hidden);
    for (const QString& name : records) {
        const std::optional<TrashRecord> record = readRecord(info.filePath(name));
        if (!record || QDir::isRelativePath(record->path))
            continue;
        const QString original = QDir::cleanPath(record->path);
        if (std::none_of(roots.begin(), roots.end(), [&](const QString& r) { return inside(original, r); }))
            continue;
        Trash::Item item;
        item.placedAt = trash + QStringLiteral("/files/") + name.chopped(kRecordSuffix.size());
        if (!occupied(item.placedAt))
            continue; // emptied from the desktop, its record left behind
        item.recordPath = info.filePath(name);
        item.originalPath = original;
        for (const QString& r : std::as_const(roots))
            if (inside(original, r))
                item.originalPath = roots.first() + original.mid(r.size());
        item.deletedAt = record->deletedAt;
        item.inSystemTrash = true;
        items.append(item);
    }
    return items;
}

} // namespace

QString Trash::recordOf(const QString& placedAt) {
    const QFileInfo entry(placedAt);
    return entry.path() + QLatin1Char('/') + kRecordsFolder + QLatin1Char('/') + entry.fileName() +
           kRecordSuffix;
}

QString Trash::usableSystemTrash(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return QStringLiteral("回收站");
#else
    const QString trash = systemTrashFolder();
    if (trash.isEmpty())
        return QString();
    if (!writableDir(trash + QStringLiteral("/files")) || !writableDir(trash + QStringLiteral("/info")))
        return QString();
    // Across file systems the move would copy everything, or land in a trash
    // folder at the top of the other file system, where the desktop puts
    // whatever does not lie on the home folder's disk and where nobody would
    // look for it; the program's own folder beside the books is the better
    // place then, and so it is where the disks cannot be told apart.
    const QString itsDisk = g_diskOf(QFileInfo(path).absolutePath());
    if (itsDisk.isEmpty() || g_diskOf(trash) != itsDisk || g_diskOf(QDir::homePath()) != itsDisk)
        return QString();
    return trash;
#endif
}

Trash::DiskOf Trash::setDiskOf(DiskOf diskOf) {
    return std::exchange(g_diskOf, diskOf ? diskOf : diskFromMounts);
}

Trash::Result Trash::moveAway(const QString& path, const QString& fallbackFolder) {
    Result result;
    const QString trash = usableSystemTrash(path);
    if (!trash.isEmpty()) {
        QString inTrash;
        if (QFile::moveToTrash(path, &inTrash)) {
            result.moved = true;
            result.placedAt = inTrash;
            return result;
        }
    }
    if (!QDir().mkpath(fallbackFolder)) {
        result.error = QStringLiteral("系统回收站不能用，也无法建立文件夹“%1”。")
                           .arg(QDir::toNativeSeparators(fallbackFolder));
        return result;
    }
    const QString target = freeNameIn(fallbackFolder, QFileInfo(path).fileName());
    // The record goes first: an entry in the folder is never without it,
    // whenever the program stops. Without a record the entry would still be
    // listed, only with no place, so failing to write one does not keep the
    // author from deleting.
    const QString recordPath = recordOf(target);
    const QString base = QFileInfo(fallbackFolder).absolutePath();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    TrashRecord record;
    record.path = inside(absolute, base) ? QDir(base).relativeFilePath(absolute) : absolute;
    record.deletedAt = QDateTime::currentDateTime();
    const bool recorded =
        QDir().mkpath(QFileInfo(recordPath).path()) && AtomicFile::write(recordPath, record.toBytes());
    if (!QDir().rename(path, target)) {
        if (recorded)
            QFile::remove(recordPath);
        result.error = QStringLiteral("系统回收站不能用，也无法移到“%1”。")
                           .arg(QDir::toNativeSeparators(fallbackFolder));
        return result;
    }
    result.moved = true;
    result.intoFallback = true;
    result.placedAt = target;
    return result;
}

QList<Trash::Item> Trash::deletedFrom(const QString& root, const QString& fallbackFolder) {
    QList<Item> items = ownItems(fallbackFolder);
#ifndef Q_OS_WIN
    items += systemItems(root);
#else
    Q_UNUSED(root);
#endif
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.deletedAt > b.deletedAt; });
    return items;
}

bool Trash::putBack(const Item& item, const QString& target, QString* error) {
    if (occupied(target)) {
        if (error)
            *error = QStringLiteral("“%1”已经存在。").arg(QDir::toNativeSeparators(target));
        return false;
    }
    if (!QDir().rename(item.placedAt, target)) {
        if (error)
            *error = QStringLiteral("无法把“%1”移回“%2”。")
                         .arg(QDir::toNativeSeparators(item.placedAt), QDir::toNativeSeparators(target));
        return false;
    }
    // A record left behind names nothing and is passed over when listing.
    if (!item.recordPath.isEmpty())
        QFile::remove(item.recordPath);
    return true;
}

bool Trash::discard(const Item& item, QString* error) {
    const QFileInfo entry(item.placedAt);
    const bool gone = entry.isDir() && !entry.isSymLink() ? QDir(item.placedAt).removeRecursively()
                                                          : QFile::remove(item.placedAt);
    if (!gone && occupied(item.placedAt)) {
        if (error)
            *error = QStringLiteral("无法删除“%1”。").arg(QDir::toNativeSeparators(item.placedAt));
        return false;
    }
    if (!item.recordPath.isEmpty())
        QFile::remove(item.recordPath);
    return true;
}

} // namespace yz
