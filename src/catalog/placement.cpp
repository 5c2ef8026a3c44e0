/*
 * Turns editor width, screen height and mouse position into the catalog's width and the edge
 * button's top and left; edgeLeft gives the shown left only while inHotZone holds.
 */
#include "placement.h"

namespace yz::catalog {

int Placement::catalogWidth(int editorWidth) {
    return int(editorWidth - editorWidth / 3.0);
}

int Placement::edgeTop(int screenHeight) {
    return screenHeight / 2;
}

bool Placement::inHotZone(QPoint mouse, int screenHeight) {
    const int mid = screenHeight / 2 + 10;
    return mouse.x() < 30 && mouse.y() > mid && mouse.y() - (mid + 50) < -0.0000001;
}

int Placement::edgeLeft(QPoint mouse, int screenHeight) {
    return inHotZone(mouse, screenHeight) ? kEdgeShownLeft : kEdgeHiddenLeft;
}

} // namespace yz::catalog
