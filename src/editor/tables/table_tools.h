#pragma once

#include <QString>

class QTextCursor;
class QTextTable;

namespace yz::editor {

// Table work without dialogs: sorting rows, splitting a cell, cell text.
class TableTools {
public:
    // Sorts the rows below `headerRows` by the text of `column`, as numbers
    // when `numeric`. False (and nothing moves) when the table has merged
    // cells.
    static bool sortRows(QTextTable* table, int column, bool ascending, bool numeric, int headerRows);

    // Splits the cell at row, column into `rows` x `columns` cells, widening
    // the table where the cell spans fewer; the other rows and columns keep
    // their look by spanning the new ones. A merged cell that spans more
    // than asked comes apart into single cells. False when nothing changed.
    static bool splitCell(QTextTable* table, int row, int column, int rows, int columns);

    // Tab and Shift+Tab in a table: the contents of the next or previous
    // cell in reading order, merged cells taken once. Tab in the last cell
    // adds a row and goes to its first cell; Shift+Tab in the first cell
    // stays there.
    static QTextCursor stepCell(QTextTable* table, int row, int column, bool back);

    // A cursor that selects the whole text of one cell.
    static QTextCursor cellContents(QTextTable* table, int row, int column);

    static QString cellText(QTextTable* table, int row, int column);
    static void setCellText(QTextTable* table, int row, int column, const QString& text);
};

} // namespace yz::editor
