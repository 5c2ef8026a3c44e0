#include "editor/plain_sheet.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

namespace yz::editor {

bool PlainSheet::isPlain(const QTextDocument* text) {
    if (!text->rootFrame()->childFrames().isEmpty())
        return false;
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
