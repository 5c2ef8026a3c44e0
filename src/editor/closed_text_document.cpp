#include "editor/closed_text_document.h"

#include "editor/ewd/ewd_structured_sheet.h"

#include <QImage>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

namespace yz::editor {

namespace {
bool isInline(const QUrl& name) {
    return name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0;
}
} // namespace

void ClosedTextDocument::setClosedHtml(const QString& html) {
    setHtml(html);
    closeResources();
}

bool ClosedTextDocument::setClosedStructure(const QString& structure) {
    const bool read = EwdStructuredSheet::read(this, structure);
    closeResources();
    return read;
}

void ClosedTextDocument::closeResources() {
    // The image handler falls back to reading a picture's name as a file
    // when no resource answers; a placeholder answers first.
    QImage placeholder(16, 16, QImage::Format_RGB32);
    placeholder.fill(QColor(0xC0, 0xC0, 0xC0));
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            if (!isInline(name))
                addResource(QTextDocument::ImageResource, name, placeholder);
        }
    }
}

QVariant ClosedTextDocument::loadResource(int type, const QUrl& name) {
    // data: addresses hold their bytes inline, bounded by the HTML.
    if (isInline(name))
        return QTextDocument::loadResource(type, name);
    return QVariant();
}

} // namespace yz::editor
