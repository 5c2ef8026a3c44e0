#pragma once

#include <QString>

namespace yz::catalog {

// The rules a name typed by the author must pass before it becomes a folder
// or file name in the books folder: it must name exactly one entry inside
// its parent folder, and one that the file system accepts.
class EntryName {
public:
    // The reason the name is refused, shown to the author as it stands;
    // empty when the name can be used. `suffix` is what the file name adds
    // (".ewd" for a chapter).
    static QString problem(const QString& name, const QString& suffix = QString());
};

} // namespace yz::catalog
