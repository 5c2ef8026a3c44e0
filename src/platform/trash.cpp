#include "trash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace yz {

namespace {

bool writableDir(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && info.isWritable();
}

QString freeNameIn(const QString& folder, const QString& name) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = QDir(folder).filePath(stamp + QLatin1Char('-') + name);
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = QDir(folder).filePath(QStringLiteral("%1-%2-%3").arg(stamp).arg(n).arg(name));
    return candidate;
}

} // namespace

QString Trash::usableSystemTrash(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return QStringLiteral("回收站");
#else
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        return QString();
    const QString trash = QDir(dataHome).filePath(QStringLiteral("Trash"));
    if (!writableDir(trash + QStringLiteral("/files")) || !writableDir(trash + QStringLiteral("/info")))
        return QString();
    // Across file systems the move would copy everything, or land in a trash
    // folder at the top of the other file system; the program's own folder
    // beside the books is the better place then.
    const QStorageInfo itsDisk(QFileInfo(path).absolutePath());
    const QStorageInfo trashDisk(trash);
    if (!itsDisk.isValid() || !trashDisk.isValid() || itsDisk.device() != trashDisk.device() ||
        itsDisk.rootPath() != trashDisk.rootPath())
        return QString();
    return trash;
#endif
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
    if (!QDir().rename(path, target)) {
        result.error = QStringLiteral("系统回收站不能用，也无法移到“%1”。")
                           .arg(QDir::toNativeSeparators(fallbackFolder));
        return result;
    }
    result.moved = true;
    result.intoFallback = true;
    result.placedAt = target;
    return result;
}

} // namespace yz
