#pragma once

#include <QtGlobal>

namespace yz::editor {

// Bounds shared by the .ewd writer and reader. The reader faces files from
// anywhere, so it never decompresses more than this however a file lies about
// itself; the writer refuses to produce a file the reader would refuse.
struct EwdLimits {
    static constexpr int maxEntries = 65536;
    static constexpr quint64 maxTotalBytes = quint64(512) * 1024 * 1024;
    // Up-front allocation for one entry; a larger entry grows as its bytes
    // really arrive, so a lying size field costs at most this much.
    static constexpr quint64 maxInitialReserve = quint64(64) * 1024 * 1024;
};

} // namespace yz::editor
