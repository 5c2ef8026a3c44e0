#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>

namespace yz::catalog {

// The catalog's own pictures, drawn at start: the three 16×14 tree icons
// (book, volume, chapter), the hide button's 50×50 face, and the edge
// button's 50×50 face, pure red wherever the window behind it must show.
class CatalogPictures {
public:
    static constexpr QColor kTransparentKey{255, 0, 0};

    static QPixmap bookIcon();
    static QPixmap volumeIcon();
    static QPixmap chapterIcon();
    // Book, volume and chapter in image-index order.
    static QList<QPixmap> treeIcons();
    static QPixmap hideFace();
    static QPixmap edgeFace();
};

} // namespace yz::catalog
