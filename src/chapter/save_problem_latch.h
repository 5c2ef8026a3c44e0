#pragma once

#include "copy_kind.h"

#include <array>

namespace yz::chapter {

// Remembers which kinds of copy have failed, so that each failure is reported
// once and not again at every refresh or focus change until a save of that
// kind succeeds. A folder that stays unwritable must not bury the author in
// reports.
class SaveProblemLatch {
public:
    // Records a failure; true when it is the first since the kind last
    // succeeded and so should be reported.
    bool failed(CopyKind kind);
    void succeeded(CopyKind kind);
    bool isFailing(CopyKind kind) const;

private:
    std::array<bool, copyKindCount> m_failing{};
};

} // namespace yz::chapter
