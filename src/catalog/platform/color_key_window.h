#pragma once

#include <QPoint>

class QPixmap;
class QWidget;

namespace yz::catalog {

// Makes a borderless window show only a picture: every pixel of the colour
// key (pure red) becomes see-through, the window's red ground included.
class ColorKeyWindow {
public:
    // `picture` is drawn at `offset` inside `window`.
    static void apply(QWidget* window, const QPixmap& picture, QPoint offset);
};

} // namespace yz::catalog
