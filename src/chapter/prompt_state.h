#pragma once

namespace yz::chapter {

// Our own message boxes take the editor's focus and give it back. A focus
// loss while one shows is ours, not the author's; the focus gain that
// follows must not show that box again, or closing it would bring it back
// forever. Shared by the parts of the working chapter that ask or tell.
struct PromptState {
    bool inPrompt = false;
    // Focus losses caused by our own boxes whose focus gain has not come back yet.
    int focusDebt = 0;
};

} // namespace yz::chapter
