#pragma once

#include <functional>

namespace yz {
class DataDir;
class Connectivity;
} // namespace yz

namespace yz::app {

// Brings the data folder to completeness, one item at a time, parents first.
// Nothing here reports failure: what cannot be created now is tried again at
// the next start.
class DataFolder {
public:
    struct Hooks {
        // Writes the local FTP server program when it is missing, and puts
        // the current build in place of an older one of ours.
        std::function<void()> writeServerProgram;
        // Fetches the skin pack; only run while its folder is missing and the
        // machine is online.
        std::function<void()> downloadSkinPack;
    };

    static void prepare(const DataDir& dir, Connectivity& connectivity, const Hooks& hooks);
    // Writes the help file unless one exists (a file the author edited stays).
    static void writeHelpFileIfMissing(const DataDir& dir);
};

} // namespace yz::app
