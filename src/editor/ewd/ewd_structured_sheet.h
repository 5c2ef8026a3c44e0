#pragma once

#include <QString>
#include <optional>

class QTextDocument;

namespace yz::editor {

// A rich sheet written as its own structure instead of HTML: the formats it
// uses, then one line per paragraph with its runs of text, and tables with
// their cells. Reading it back builds the same document with a cursor, with
// none of the HTML and style-sheet parsing that makes a long formatted
// chapter slow to open. One line per paragraph keeps a save's compression to
// the paragraphs that changed.
//
//   YZR <tab> 1
//   F <tab> base64 of a QTextFormat              (formats, numbered from 0)
//   L <tab> format                               (lists, numbered from 0)
//   B <tab> format <tab> char format <tab> list [<tab> format <tab> text]...
//   T <tab> format <tab> rows <tab> columns      (a table starts)
//   C <tab> row <tab> column <tab> rows <tab> columns <tab> format
//   E                                            (the table ends)
//
// Text escapes backslash, tab, line feed and carriage return. Only what it
// can say exactly is written this way: a sheet with frames other than tables
// of paragraphs, or with a table not between two paragraphs, stays HTML.
class EwdStructuredSheet {
public:
    // The sheet's structure; none when it must stay HTML.
    static std::optional<QString> write(const QTextDocument* sheet);
    // Checks a stored structure without building anything (a file from
    // anywhere): every line, index, count and span.
    static bool isValid(const QString& structure);
    // Empties `sheet` and builds it from a structure isValid() accepted.
    static bool read(QTextDocument* sheet, const QString& structure);
};

} // namespace yz::editor
