#pragma once

#include <QString>

namespace yz {

class Prompter;

// When no program on the machine opens a file or folder for the author: say
// where it is, and offer to copy that place to the clipboard, so the author
// can open it by hand.
class UnopenedPath {
public:
    // `what` names the thing in the sentence ("词表", "数据文件夹"). True
    // when the author had the place copied.
    static bool tell(Prompter& prompter, const QString& what, const QString& path);
};

} // namespace yz
