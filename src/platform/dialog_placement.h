#pragma once

class QWidget;

namespace yz {

// Where a modal dialog of ours appears. The catalog window and the edge
// button stay on top of the main window; a dialog below them could not be
// seen or clicked, and the program would look frozen. So a dialog belongs to
// the window the author is working in (the active one), opens above every
// window that stays on top, centred on its owner, and takes the keyboard.
class DialogPlacement {
public:
    // The active window when it is one of ours, else `fallback`.
    static QWidget* owner(QWidget* fallback);
    // Call before exec(): sets the flags the dialog needs.
    static void prepare(QWidget* dialog);
};

} // namespace yz
