#include "editor/page/page_painter.h"

#include "editor/editor_document.h"
#include "editor/page/page_geometry.h"

#include <QFontInfo>
#include <QPainter>

namespace yz::editor {

namespace {

QColor fromColorRef(quint32 ref) {
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

Qt::Alignment toQtAlignment(int alignment) {
    switch (alignment) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

QFont marginFont() {
    QFont font = EditorDocument::defaultFont();
    font.setPointSizeF(9);
    // Pages are drawn in layout units on every device, scaled by the painter.
    // A size in points would be resolved again at the device's resolution
    // (a 1200-dpi printer made it 12 times too big on paper), so the size is
    // pinned in pixels as the text's own layout resolves it.
    font.setPixelSize(QFontInfo(font).pixelSize());
    return font;
}

} // namespace

PagePainter::PagePainter(const EditorDocument& document, const PageGeometry& geometry)
    : m_document(document), m_geometry(geometry) {}

QString PagePainter::expandFields(const QString& text, int pageNumber, int pageCount) {
    if (!text.contains(QLatin1String("&[")))
        return text;
    QString result = text;
    result.replace(QStringLiteral("&[页码]"), QString::number(pageNumber));
    result.replace(QStringLiteral("&[总页数]"), QString::number(pageCount));
    return result;
}

void PagePainter::paintPage(QPainter* painter, int index, int pageCount, const QRectF& exposed) const {
    paintBackground(painter, index);
    painter->save();
    painter->setFont(marginFont());
    painter->setPen(m_document.plainTextColor());
    const auto paintMargin = [&](const EwdHeaderFooter& part, const QRectF& rect) {
        if (!part.present || part.text.isEmpty() || (exposed.isValid() && !exposed.intersects(rect)))
            return;
        const QString text = expandFields(part.text, index + 1, pageCount);
        painter->drawText(rect, int(toQtAlignment(part.alignment) | Qt::AlignVCenter | Qt::TextWordWrap),
                          text);
    };
    paintMargin(m_document.header(), m_geometry.headerRect(index));
    paintMargin(m_document.footer(), m_geometry.footerRect(index));
    painter->restore();
}

void PagePainter::paintBackground(QPainter* painter, int index) const {
    const EwdPage& page = m_document.page();
    const QRectF rect = m_geometry.pageRect(index);
    painter->fillRect(rect,
                      page.hasBackgroundColor ? fromColorRef(page.backgroundColorRef) : QColor(Qt::white));
    const QImage& picture = m_document.backgroundImage();
    if (picture.isNull())
        return;
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    switch (page.backgroundPictureMode) {
    case 0: {
        QRectF target(QPointF(), QSizeF(picture.size()));
        target.moveCenter(rect.center());
        painter->drawImage(target, picture);
        break;
    }
    case 2:
        painter->drawImage(rect, picture);
        break;
    default: {
        // Tiles start at the page's own top-left corner, so every page looks
        // the same whatever its place on the desk.
        painter->drawTiledPixmap(rect, m_document.backgroundPixmap(), QPointF());
        break;
    }
    }
    painter->restore();
}

} // namespace yz::editor
