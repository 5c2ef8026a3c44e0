#pragma once

#include "platform/prompter.h"

#include <QString>

namespace yz {

// Where a file dialog opens. A dialog that opens in a file system of the
// kernel's (/proc, /sys, /dev) reads its entries to guess their types, and a
// read of /proc/kmsg never returns: the whole program hangs. A name the author
// once chose there (a failed write to /proc/x.png) must not take the next
// dialog back there, nor a folder that is gone take it to wherever the
// dialog toolkit last was.
class FileDialogStart {
public:
    // True for a path inside a pseudo file system, also through a link.
    static bool isPseudo(const QString& path);

    // The request as the dialog may open it: its folder (the offered name's,
    // else `directory`) kept when it is a real, existing folder; else the
    // offered name keeps only its last part and the dialog opens in
    // `fallbackFolder` (the data folder), or the home folder when that is
    // unset or unusable. A request that names no folder gets one too.
    static FileDialogRequest safe(FileDialogRequest request, const QString& fallbackFolder);

private:
    static bool usable(const QString& folder);
};

} // namespace yz
