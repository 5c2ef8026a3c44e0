/*
 * Gives the document's inline pictures a size and draws them from the document's image resources.
 * imageOf decodes a resource held as pixmap or bytes into a QImage and stores that QImage back
 * under the same name, so later calls return it directly.
 */
#include "editor/page/image_object_handler.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace yz::editor {

namespace {

QImage imageOf(QTextDocument* document, const QTextImageFormat& format) {
    const QUrl name(format.name());
    const QVariant resource = document->resource(QTextDocument::ImageResource, name);
    if (resource.userType() == QMetaType::QImage)
        return resource.value<QImage>();
    QImage image;
    if (resource.userType() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.userType() == QMetaType::QByteArray)
        image = QImage::fromData(resource.toByteArray());
    // Decoded once: the picture is asked for at every layout and paint.
    // (The file keeps the picture's own bytes, in its name.)
    if (!image.isNull())
        document->addResource(QTextDocument::ImageResource, name, image);
    return image;
}

// A picture that cannot be read still takes a place the author can see
// and select.
constexpr qreal kMissing = 16;

} // namespace

ImageObjectHandler::ImageObjectHandler(QObject* parent) : QObject(parent) {}

// Both sizes given are used without decoding the picture. One given scales the other to keep the
// picture's shape: 200 by 100 with a width of 50 gives 50 by 25.
QSizeF ImageObjectHandler::intrinsicSize(QTextDocument* document, int, const QTextFormat& format) {
    const QTextImageFormat image = format.toImageFormat();
    const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight);
    if (hasWidth && hasHeight)
        return QSizeF(image.width(), image.height());
    const QImage picture = imageOf(document, image);
    QSizeF size =
        picture.isNull() ? QSizeF(kMissing, kMissing) : QSizeF(picture.size()) / picture.devicePixelRatio();
    if (hasWidth && size.width() > 0)
        size = QSizeF(image.width(), size.height() * image.width() / size.width());
    else if (hasHeight && size.height() > 0)
        size = QSizeF(size.width() * image.height() / size.height(), image.height());
    return size;
}

void ImageObjectHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                                    const QTextFormat& format) {
    const QImage picture = imageOf(document, format.toImageFormat());
    // An unreadable picture gets a grey dashed frame, inset half a pixel so the line falls inside
    // its rectangle.
    if (picture.isNull()) {
        painter->save();
        painter->setPen(QPen(Qt::gray, 1, Qt::DashLine));
        painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    painter->drawImage(rect, picture);
}

} // namespace yz::editor
