/*
 * Reads a file's directory, hidden, read-only, system and archive flags, from the Windows
 * attribute bits or, elsewhere, from the name and permissions.
 */
#include "file_attributes.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace yz {

FileAttributes FileAttributes::of(const QFileInfo& info) {
    FileAttributes a;
#ifdef Q_OS_WIN
    const DWORD bits = GetFileAttributesW(reinterpret_cast<LPCWSTR>(info.absoluteFilePath().utf16()));
    // A path that cannot be queried yields all flags false.
    if (bits == INVALID_FILE_ATTRIBUTES)
        return a;
    a.directory = bits & FILE_ATTRIBUTE_DIRECTORY;
    a.hidden = bits & FILE_ATTRIBUTE_HIDDEN;
    a.readOnly = bits & FILE_ATTRIBUTE_READONLY;
    a.system = bits & FILE_ATTRIBUTE_SYSTEM;
    a.archive = bits & FILE_ATTRIBUTE_ARCHIVE;
#else
    // A dangling link still passes this check, so it gets attributes instead of the all-false
    // default.
    if (!info.exists() && !info.isSymLink())
        return a;
    a.directory = info.isDir();
    a.hidden = info.fileName().startsWith(QLatin1Char('.'));
    a.readOnly = !(info.permissions() & QFileDevice::WriteOwner);
    a.system = false;
    a.archive = info.isFile();
#endif
    return a;
}

FileAttributes FileAttributes::of(const QString& path) {
    return of(QFileInfo(path));
}

} // namespace yz
