#pragma once

#include <QString>
#include <utility>

class QTextCursor;
class QTextTable;

namespace yz::editor {

// Joining two tables into one. A table counts as chosen when the selection
// reaches into it; merging needs exactly two chosen tables, neither inside
// the other. The second table (the later one in the text) goes into the
// first with its cells' text, formats, formulas and merged cells; the
// shorter or narrower side is padded with empty cells.
class TableMerge {
public:
    // The two chosen tables in reading order, or two nulls.
    static std::pair<QTextTable*, QTextTable*> chosenPair(const QTextCursor& selection);

    static bool canMergeHorizontally(const QTextCursor& selection);
    // Also requires each table to stand as a block of its own in the text
    // rather than inside a line of a table cell.
    static bool canMergeVertically(const QTextCursor& selection);
    // Why the selection cannot be merged, in words for the author (what is
    // chosen and what a merge needs); empty when it can.
    static QString obstacle(const QTextCursor& selection, bool vertically);

    // The second table's columns to the right of the first's. One edit
    // block; false (nothing changed) when two tables are not chosen.
    static bool mergeHorizontally(const QTextCursor& selection);
    // The second table's rows below the first's.
    static bool mergeVertically(const QTextCursor& selection);

    // The work itself: `second` joins `first` with its top-left cell at
    // row, column (0, first->columns() or first->rows(), 0), and goes away.
    static void join(QTextTable* first, QTextTable* second, int row, int column);
};

} // namespace yz::editor
