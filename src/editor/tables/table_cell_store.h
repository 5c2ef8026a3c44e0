#pragma once

#include "editor/ewd/ewd_content.h"

#include <QList>

class QTextDocument;

namespace yz::editor {

// What the .ewd file keeps of table cells beside the sheet's HTML: their
// formulas and the edges the author erased (HTML has no way to say "no
// line here" that reads back).
class TableCellStore {
public:
    // The sheet field is left 0; the caller knows the sheet.
    static QList<EwdTableCell> collect(QTextDocument* text);
    // Cells or tables the text does not have are skipped.
    static void apply(QTextDocument* text, const QList<EwdTableCell>& cells);
};

} // namespace yz::editor
