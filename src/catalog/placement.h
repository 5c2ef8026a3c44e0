#pragma once

#include <QPoint>

namespace yz::catalog {

// Where the catalog window and the edge button go, as plain arithmetic.
class Placement {
public:
    static constexpr int kCatalogLeft = 0;
    static constexpr int kCatalogTop = 70;
    static constexpr int kCatalogDesignWidth = 366;
    static constexpr int kCatalogHeight = 607;
    static constexpr int kEdgeSize = 56;
    static constexpr int kEdgeHiddenLeft = -20; // 36 of its 56 pixels on the screen
    static constexpr int kEdgeShownLeft = 1;

    // Two thirds of the editor's width, truncated: 621 gives 414, 620 gives 413.
    static int catalogWidth(int editorWidth);
    // Half the screen height, truncated.
    static int edgeTop(int screenHeight);
    // The mouse (screen coordinates) is near the edge button: x < 30 and
    // mid < y < mid + 50 with mid = screenHeight / 2 + 10.
    static bool inHotZone(QPoint mouse, int screenHeight);
    // The edge button's left for this mouse position.
    static int edgeLeft(QPoint mouse, int screenHeight);
};

} // namespace yz::catalog
