/*
 * Finds or draws a square picture for a file name. It tries theme icons for the file's MIME type
 * by specific name, then by generic name, then the platform's plain file icon. Only when none of
 * these yields a pixmap does it draw a sheet with the extension on it.
 */
#include "editor/objects/file_icon.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

namespace yz::editor {

QPixmap FileIcon::pixmap(const QString& fileName, int side) {
    side = std::clamp(side, 8, 256);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    if (icon.isNull())
        icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
    if (!icon.isNull()) {
        // An icon can exist yet give a null pixmap, which also falls through to the drawn sheet.
        const QPixmap found = icon.pixmap(side, side);
        if (!found.isNull())
            return found;
    }
    return drawn(fileName, side);
}

QPixmap FileIcon::drawn(const QString& fileName, int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At side 48 the sheet is about 34.6 by 44.2 pixels, centred, with a folded corner 10.6 pixels
    // deep.
    const qreal w = side * 0.72, h = side * 0.92, fold = side * 0.22;
    const QRectF sheet((side - w) / 2, (side - h) / 2, w, h);
    QPainterPath outline;
    outline.moveTo(sheet.topLeft());
    outline.lineTo(sheet.right() - fold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + fold);
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.bottomLeft());
    outline.closeSubpath();
    // The outline thickens with size and is at least 1 pixel: 2 pixels at side 96.
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), std::max(1.0, side / 48.0)));
    painter.setBrush(Qt::white);
    painter.drawPath(outline);
    painter.drawLine(QPointF(sheet.right() - fold, sheet.top()),
                     QPointF(sheet.right() - fold, sheet.top() + fold));
    painter.drawLine(QPointF(sheet.right() - fold, sheet.top() + fold),
                     QPointF(sheet.right(), sheet.top() + fold));
    // At most four characters, upper-cased: "report.docx" shows DOCX, and a name without a dot
    // shows no text.
    const QString suffix = QFileInfo(fileName).suffix().toUpper().left(4);
    if (!suffix.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(std::max(6, int(side * 0.2)));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0x20, 0x50, 0x90));
        painter.drawText(sheet.adjusted(0, fold, 0, 0), Qt::AlignCenter, suffix);
    }
    return pixmap;
}

} // namespace yz::editor
