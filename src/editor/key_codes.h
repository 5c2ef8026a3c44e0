#pragma once

namespace yz::editor {

// Qt key numbers to the Windows virtual-key codes the editor's key
// notification carries (13 for Enter, 'A'..'Z' for letters ...).
class KeyCodes {
public:
    // 0 for a key without a Windows code.
    static int windowsKeyCode(int qtKey);
};

} // namespace yz::editor
