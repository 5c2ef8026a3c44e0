/*
 * Decides where a file dialog may open by rejecting folders in kernel pseudo file systems.
 * isPseudo() tests the cleaned path, then its link target, by prefix, and on Linux the file-system
 * type of the nearest existing ancestor; usable() adds the test for an existing absolute folder,
 * and safe() uses it to keep or replace the request's folder.
 */
#include "file_dialog_start.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

namespace yz {

namespace {

bool underPrefix(const QString& path) {
    for (const char* prefix : {"/proc", "/sys", "/dev"}) {
        const QString root = QString::fromLatin1(prefix);
        // The separator check keeps "/devices" from matching "/dev", while "/dev" itself matches.
        if (path == root || path.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

#ifdef Q_OS_LINUX
// The kernel's own file systems, wherever they are mounted (a container may
// mount proc elsewhere).
bool kernelFileSystem(const QString& path) {
    // The nearest part of the path that exists says where it lives.
    QString existing = path;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QString up = QFileInfo(existing).absolutePath();
        // absolutePath() of the root returns the root itself, which ends the climb.
        if (up == existing)
            break;
        existing = up;
    }
    struct statfs info {};
    // A path with no existing ancestor, or one statfs cannot read, counts as ordinary.
    if (existing.isEmpty() || ::statfs(QFile::encodeName(existing).constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x9fa0UL:     // proc
    case 0x62656572UL: // sysfs
    case 0x1cd1UL:     // devpts
    case 0x64626720UL: // debugfs
    case 0x74726163UL: // tracefs
    case 0x73636673UL: // securityfs
    case 0x27e0ebUL:   // cgroup
    case 0x63677270UL: // cgroup2
    case 0x62656570UL: // configfs
    case 0xcafe4a11UL: // bpf
    case 0x6165676cUL: // pstore
    case 0xde5e81e4UL: // efivarfs
        return true;
    default:
        return false;
    }
}
#endif

} // namespace

bool FileDialogStart::isPseudo(const QString& path) {
    if (path.isEmpty())
        return false;
    // cleanPath turns "/tmp/../proc/x" into "/proc/x" before the prefix test.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (underPrefix(absolute))
        return true;
    // A link (/var/run/x, a link in the home folder) leads where it leads.
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so only a resolvable link is
    // checked.
    if (!canonical.isEmpty() && underPrefix(canonical))
        return true;
#ifdef Q_OS_LINUX
    return kernelFileSystem(absolute);
#else
    return false;
#endif
}

bool FileDialogStart::usable(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isAbsolute() && QFileInfo(folder).isDir() &&
           !isPseudo(folder);
}

FileDialogRequest FileDialogStart::safe(FileDialogRequest request, const QString& fallbackFolder) {
    const QFileInfo offered(request.fileName);
    const bool nameHasFolder =
        !request.fileName.isEmpty() && (offered.isAbsolute() || request.fileName.contains(QLatin1Char('/')));
    // A relative name with a slash, such as "a/b.txt", is resolved against the current folder.
    const QString folder = nameHasFolder ? offered.absolutePath() : request.directory;
    if (usable(folder)) {
        if (!nameHasFolder)
            request.directory = QFileInfo(folder).absoluteFilePath();
        return request;
    }
    // For "/proc/x.png" the folder "/proc" is refused: the name becomes "x.png" and the dialog
    // opens in the fallback, home or root folder.
    if (nameHasFolder)
        request.fileName = offered.fileName();
    if (usable(fallbackFolder))
        request.directory = QFileInfo(fallbackFolder).absoluteFilePath();
    else
        request.directory = usable(QDir::homePath()) ? QDir::homePath() : QDir::rootPath();
    return request;
}

} // namespace yz
