#pragma once

#include <QString>

class QFileInfo;

namespace yz {

// The four attribute bits the books folder listing looks at. On Windows they
// are the file system's own bits; elsewhere: hidden = the name begins with
// ".", read-only = the owner cannot write, system = never, archive = every
// regular file.
struct FileAttributes {
    bool directory = false;
    bool hidden = false;
    bool readOnly = false;
    bool system = false;
    bool archive = false;

    static FileAttributes of(const QFileInfo& info);
    static FileAttributes of(const QString& path);
};

} // namespace yz
