#include "editor/plain_sheet.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <algorithm>

namespace yz::editor {

bool PlainSheet::isPlain(const QTextDocument* text) {
    if (!text->rootFrame()->childFrames().isEmpty())
        return false;
    // The quick answer: no format the sheet ever held carries anything (the
    // page's own frame format aside), so no block or character can. A format
    // used once and no longer is still listed; then every block is looked at.
    const QList<QTextFormat> formats = text->allFormats();
    const bool noneCarries = std::all_of(formats.cbegin(), formats.cend(), [](const QTextFormat& format) {
        return format.isFrameFormat() || format.propertyCount() == 0;
    });
    if (noneCarries) {
        for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
            if (block.userState() != -1)
                return false;
        }
        return true;
    }
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().properties().isEmpty() || !block.charFormat().properties().isEmpty() ||
            block.textList() || block.userState() != -1)
            return false;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (!it.fragment().charFormat().properties().isEmpty())
                return false;
    }
    return true;
}

QString PlainSheet::text(const QTextDocument* text) {
    // A plain sheet has no frames: its raw text is its blocks' texts, one
    // paragraph separator between each two.
    if (text->rootFrame()->childFrames().isEmpty())
        return text->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QString out;
    out.reserve(text->characterCount());
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        if (block != text->begin())
            out += QLatin1Char('\n');
        out += block.text();
    }
    return out;
}

void PlainSheet::load(QTextDocument* text, const QString& plain) {
    text->setPlainText(plain);
}

} // namespace yz::editor
