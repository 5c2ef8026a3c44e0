/*
 * Holds one flag per copy kind, indexed by the kind's int value; failed sets the flag and reports
 * whether it was clear before.
 */
#include "save_problem_latch.h"

#include <utility>

namespace yz::chapter {

bool SaveProblemLatch::failed(CopyKind kind) {
    return !std::exchange(m_failing[int(kind)], true);
}

void SaveProblemLatch::succeeded(CopyKind kind) {
    m_failing[int(kind)] = false;
}

bool SaveProblemLatch::isFailing(CopyKind kind) const {
    return m_failing[int(kind)];
}

} // namespace yz::chapter
