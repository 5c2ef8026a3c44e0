#pragma once

#include <QString>

namespace yz::app {

// The user's manual shown by the help window: Markdown written beside the
// code (help/manual.md, compiled in), with the table of shortcuts made from
// the command table at the place the text marks, so it cannot go stale.
class Manual {
public:
    // The text as written, without the generated table.
    static QString written();
    // What the help window shows.
    static QString markdown();
    // One Markdown table row per command that has a shortcut, in menu order.
    static QString shortcutTable();
    // A menu text as the author reads it: "打开(&O)..." -> "打开...",
    // "保存（&M）" -> "保存".
    static QString plainMenuText(const QString& text);
};

} // namespace yz::app
