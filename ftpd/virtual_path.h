#pragma once

#include <QString>

namespace yz::ftpd {

// Paths as the client sees them: "/" is the access folder, never anything
// above it. Resolution is pure text work; AccessFolder maps the result to the
// disk and follows links.
class VirtualPath {
public:
    enum class Fault {
        None,
        Empty,       // no path given
        AboveRoot,   // ".." would climb above the access folder
        DriveLetter, // "C:\x" names another disk
        BadName,     // a control character, or a name made of dots only ("...")
    };

    struct Result {
        QString path; // absolute, "/" or "/a/b", no trailing "/"
        Fault fault = Fault::None;
        bool ok() const { return fault == Fault::None; }
    };

    // Resolves `argument` against the current folder `cwd` (itself a resolved
    // path). Backslashes count as separators, since clients on Windows send them.
    static Result resolve(const QString& cwd, const QString& argument);

    // The last name of a resolved path ("" for the root).
    static QString fileName(const QString& path);
    // The folder that holds a resolved path ("/" for the root's children and the root).
    static QString parent(const QString& path);
};

} // namespace yz::ftpd
