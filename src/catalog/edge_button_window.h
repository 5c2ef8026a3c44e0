#pragma once

#include <QWidget>

class QTimer;
class QToolButton;

namespace yz::catalog {

class PointerTracker;

// The small floating button half hidden at the left edge of the screen: it
// slides out while the mouse is near it, and a click on it brings the
// catalog back. Only its picture shows; the red ground is see-through.
class EdgeButtonWindow : public QWidget {
    Q_OBJECT
public:
    // `owner` is the main window, so the button has no taskbar entry.
    explicit EdgeButtonWindow(QWidget* owner);

    // The button's top, kept for good.
    void setTop(int top);
    // One tick of the edge timer: sets the left from the mouse position.
    void slide(QPoint mouse, int screenHeight);

Q_SIGNALS:
    void clicked();

private:
    void tick();

    QToolButton* m_button;
    QTimer* m_timer;
    PointerTracker* m_pointer;
    int m_top = 0;
};

} // namespace yz::catalog
