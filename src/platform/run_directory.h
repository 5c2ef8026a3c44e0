#pragma once

#include <QString>

namespace yz {

// Where the data folder 砚舟 lives. A portable copy keeps it beside the
// program, as always; an installed program (its folder not writable, such
// as /usr/bin) keeps it in the user's own data location, so every user of
// the machine has his own books.
class RunDirectory {
public:
    // `requested` (from --data) wins when given; it is created when missing.
    // Empty with `error` set when no usable folder was found.
    static QString choose(const QString& programDir, const QString& requested, QString* error = nullptr);
    // The folder choose() would give, creating nothing: for a run that only
    // reads the books (an export), which must leave no folder behind.
    static QString locate(const QString& programDir, const QString& requested);

    // True when the data folder beside `programDir` exists and is writable,
    // or does not exist yet and could be created there, and the program is
    // not an installed one.
    static bool isPortable(const QString& programDir);
    // True when `programDir` is the bin folder of an installation (its
    // AppStream file sits in ../share/metainfo).
    static bool isInstalled(const QString& programDir);
};

} // namespace yz
