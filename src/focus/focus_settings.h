#pragma once

#include <QString>

namespace yz::focus {

// The author's choices for 专注模式, kept in 设置/专注模式.ini: whether the
// caret's line stays in the middle of the screen (打字机滚动), in focus mode
// (on unless turned off) and outside it (off unless turned on).
struct FocusSettings {
    bool typewriterInFocus = true;
    bool typewriterOutside = false;

    // A missing or damaged file gives the defaults.
    static FocusSettings read(const QString& path);
    bool write(const QString& path, QString* error = nullptr) const;
};

} // namespace yz::focus
