#pragma once

#include <QString>

class QTextDocument;

namespace yz::editor {

// A sheet without any formatting is stored as its text alone: reading it back
// with setPlainText is many times faster than parsing HTML, and most chapters
// are exactly that.
class PlainSheet {
public:
    // True when nothing but the characters would be lost: no character,
    // block or list formatting, no tables, frames, pictures or marks.
    static bool isPlain(const QTextDocument* text);
    // The paragraphs joined by '\n', every other character as it is.
    static QString text(const QTextDocument* text);
    static void load(QTextDocument* text, const QString& plain);
};

} // namespace yz::editor
