#include "color_key_window.h"

#include "catalog/catalog_pictures.h"

#include <QBitmap>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace yz::catalog {

void ColorKeyWindow::apply(QWidget* window, const QPixmap& picture, QPoint offset) {
#ifdef Q_OS_WIN
    Q_UNUSED(picture);
    Q_UNUSED(offset);
    // The system drops the key colour itself when it composes a layered window.
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    SetWindowLongA(hwnd, GWL_EXSTYLE, WS_EX_LAYERED);
    SetLayeredWindowAttributes(hwnd, RGB(255, 0, 0), 0, LWA_COLORKEY);
#else
    // Without layered windows the window is cut to the picture's other pixels.
    const QBitmap opaque = picture.createMaskFromColor(CatalogPictures::kTransparentKey, Qt::MaskInColor);
    window->setMask(QRegion(opaque).translated(offset));
#endif
}

} // namespace yz::catalog
