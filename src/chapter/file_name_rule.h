#pragma once

#include <QString>

namespace yz::chapter {

// Names from the catalog become parts of paths. A name that would leave its
// folder (a separator inside, "." or "..") must never reach the file system,
// or a save could land outside the books or backup folder.
class FileNameRule {
public:
    // True when `name` names one entry inside a folder.
    static bool isSingleName(const QString& name);
};

} // namespace yz::chapter
