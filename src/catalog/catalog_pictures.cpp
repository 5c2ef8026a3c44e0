#include "catalog_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace yz::catalog {

namespace {

QPixmap blank(int width, int height, const QColor& fill = Qt::transparent) {
    QPixmap pixmap(width, height);
    pixmap.fill(fill);
    return pixmap;
}

// A rounded badge holding a "书" glyph and an arrow, on the given ground;
// glyph and arrow centred on `middle`.
void drawBadge(QPainter& p, const QColor& face, const QString& glyph, bool arrowLeft, qreal middle = 25) {
    p.setPen(QPen(QColor(40, 70, 120), 2));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(2, 2, 46, 46), 9, 9);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font = p.font();
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(middle - 14, 4, 28, 28), Qt::AlignCenter, glyph);
    QPainterPath arrow;
    const qreal y = 38;
    if (arrowLeft) {
        arrow.moveTo(middle - 10, y);
        arrow.lineTo(middle, y - 6);
        arrow.lineTo(middle, y + 6);
    } else {
        arrow.moveTo(middle + 5, y);
        arrow.lineTo(middle - 5, y - 6);
        arrow.lineTo(middle - 5, y + 6);
    }
    arrow.closeSubpath();
    p.fillPath(arrow, Qt::white);
}

} // namespace

QPixmap CatalogPictures::bookIcon() {
    QPixmap pixmap = blank(16, 14);
    QPainter p(&pixmap);
    p.setPen(QColor(90, 30, 20));
    p.setBrush(QColor(180, 60, 40));
    p.drawRect(2, 0, 12, 13);
    p.fillRect(3, 1, 2, 12, QColor(120, 35, 25));  // spine
    p.fillRect(7, 3, 5, 2, QColor(250, 220, 150)); // title label
    return pixmap;
}

QPixmap CatalogPictures::volumeIcon() {
    QPixmap pixmap = blank(16, 14);
    QPainter p(&pixmap);
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(0, 1, 6, 3); // folder tab
    p.drawRect(0, 3, 15, 10);
    return pixmap;
}

QPixmap CatalogPictures::chapterIcon() {
    QPixmap pixmap = blank(16, 14);
    QPainter p(&pixmap);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(3, 0, 10, 13);
    p.setPen(QColor(100, 130, 200));
    for (int y = 3; y <= 10; y += 2)
        p.drawLine(5, y, 11, y);
    return pixmap;
}

QList<QPixmap> CatalogPictures::treeIcons() {
    return {bookIcon(), volumeIcon(), chapterIcon()};
}

QPixmap CatalogPictures::hideFace() {
    QPixmap pixmap = blank(50, 50);
    QPainter p(&pixmap);
    drawBadge(p, QColor(90, 130, 190), QStringLiteral("收"), true);
    return pixmap;
}

QPixmap CatalogPictures::edgeFace() {
    // Drawn without smoothing at its outline: a blended pixel there would be
    // neither red nor the badge and would show as a fringe.
    QPixmap pixmap = blank(50, 50, kTransparentKey);
    QPainter p(&pixmap);
    // While the button waits at the edge only its right part is on the
    // screen (from x = -kEdgeHiddenLeft - 1 on): glyph and arrow sit there
    // whole, so the author can read what it is.
    drawBadge(p, QColor(60, 150, 90), QStringLiteral("书"), false, 34);
    return pixmap;
}

} // namespace yz::catalog
