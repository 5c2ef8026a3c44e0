/*
 * Picks the folder that holds the program's data: an explicitly requested one, the program's own
 * folder when it runs portable, or the per-user application data location. choose() creates and
 * tests the folder, writes an error message and returns an empty string on failure; locate() gives
 * the same answer without creating folders or reporting errors.
 */
#include "run_directory.h"

#include "data_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace yz {

namespace {

// Tried by writing, since permission bits do not tell the whole story
// (read-only mounts, ACLs, root).
bool canWriteIn(const QString& folder) {
    QTemporaryFile probe(folder + QStringLiteral("/.yz-write-test-XXXXXX"));
    // The probe file is removed when it goes out of scope, so a successful test leaves nothing
    // behind.
    return probe.open();
}

} // namespace

bool RunDirectory::isInstalled(const QString& programDir) {
    return QFileInfo::exists(programDir +
                             QStringLiteral("/../share/metainfo/cn.yanzhou.Yanzhou.metainfo.xml"));
}

bool RunDirectory::isPortable(const QString& programDir) {
    // An installed program never writes beside itself, even for root.
    if (isInstalled(programDir))
        return false;
    const QString data = DataDir(programDir).root();
    const QFileInfo info(data);
    // An existing data folder decides by itself; only when there is none does the program folder's
    // writability count.
    if (info.exists())
        return info.isDir() && canWriteIn(data);
    return canWriteIn(programDir);
}

QString RunDirectory::choose(const QString& programDir, const QString& requested, QString* error) {
    if (!requested.isEmpty()) {
        const QString folder = QDir(requested).absolutePath();
        if (!QDir().mkpath(folder) || !canWriteIn(folder)) {
            if (error)
                *error = QStringLiteral("无法在“%1”中保存数据：该文件夹不能写入。").arg(folder);
            return {};
        }
        return folder;
    }
    if (isPortable(programDir))
        return programDir;
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty location means Qt found no per-user folder for this platform.
    if (user.isEmpty() || !QDir().mkpath(user) || !canWriteIn(user)) {
        if (error)
            *error =
                QStringLiteral("找不到可以保存数据的文件夹：程序所在的文件夹和“%1”都不能写入。").arg(user);
        return {};
    }
    return user;
}

QString RunDirectory::locate(const QString& programDir, const QString& requested) {
    if (!requested.isEmpty())
        return QDir(requested).absolutePath();
    if (isPortable(programDir))
        return programDir;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace yz
