/*
 * Builds the costly parts of an object's drawing once, so later painting only draws. of() fills
 * just the one part the object's kind needs and leaves the others empty. frameText lays out a text
 * frame's words at a given width. frameHtml reuses frameText at a fixed width only to turn plain
 * words into rich text. iconSide sizes an embedded file's icon from the object's box.
 */
#include "editor/objects/object_look.h"

#include "editor/closed_text_document.h"
#include "editor/editor_document.h"
#include "editor/objects/embedded_file.h"
#include "editor/objects/file_icon.h"
#include "editor/objects/object_painter.h"
#include "editor/page/background_picture.h"

#include <QTextDocument>

namespace yz::editor {

ObjectLook ObjectLook::of(const EwdObject& object, const QSizeF& size) {
    ObjectLook look;
    switch (object.kind) {
    case ObjectPainter::Picture:
        look.picture =
            BackgroundPicture::decode(object.properties.value(QStringLiteral("picture")).toByteArray());
        break;
    case ObjectPainter::Embedded:
        look.icon = FileIcon::pixmap(EmbeddedFile::name(object), iconSide(size));
        break;
    case ObjectPainter::TextFrame:
        look.text = frameText(object, size.width());
        break;
    case ObjectPainter::Chart:
        look.chart = ChartData::fromObject(object);
        break;
    default:
        break;
    }
    return look;
}

std::unique_ptr<QTextDocument> ObjectLook::frameText(const EwdObject& object, qreal width) {
    auto text = std::make_unique<ClosedTextDocument>();
    QFont font = EditorDocument::defaultFont();
    font.setPixelSize(16);
    text->setDefaultFont(font);
    text->setDocumentMargin(4);
    // Rich text wins; the plain "text" property is read only when "html" is missing or empty.
    const QString html = object.properties.value(QStringLiteral("html")).toString();
    if (!html.isEmpty())
        text->setClosedHtml(html);
    else
        text->setPlainText(object.properties.value(QStringLiteral("text")).toString());
    // Kept at 1 pixel or more so a zero or negative box width never reaches the layout.
    text->setTextWidth(std::max<qreal>(1, width));
    return text;
}

QString ObjectLook::frameHtml(const EwdObject& object) {
    return frameText(object, 100)->toHtml();
}

// Example: a 100 by 100 box gives min(100, 78) × 0.7 = 54.6, so 54. Small boxes get 16 and large
// ones get 128.
int ObjectLook::iconSide(const QSizeF& size) {
    // Room for one line of the name under the icon.
    return int(std::clamp(std::min(size.width(), size.height() - 22) * 0.7, 16.0, 128.0));
}

} // namespace yz::editor
