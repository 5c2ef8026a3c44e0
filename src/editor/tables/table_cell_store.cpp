/*
 * Turns the formulas and erased edges of table cells into a flat list of records and back again.
 * Both directions name a table by its position in TableFormulas::tables(), which walks depth first
 * in reading order. So apply() reaches the right table only when the text holds the same tables in
 * the same order as when collect() ran.
 */
#include "editor/tables/table_cell_store.h"

#include "editor/tables/table_formulas.h"
#include "editor/tables/table_line_tool.h"

#include <QTextTable>

namespace yz::editor {

namespace {

using Side = TableLineTool::Side;

// Pairs each edge the line tool knows with its bit in EwdTableCell::erasedSides; collect() and
// apply() walk this same list, so an edge added here is both saved and restored.
const std::pair<Side, EwdTableCell::Side> kSides[] = {
    {Side::Top, EwdTableCell::Top},
    {Side::Bottom, EwdTableCell::Bottom},
    {Side::Left, EwdTableCell::Left},
    {Side::Right, EwdTableCell::Right},
};

} // namespace

QList<EwdTableCell> TableCellStore::collect(QTextDocument* text) {
    QList<EwdTableCell> cells;
    const QList<QTextTable*> tables = TableFormulas::tables(text);
    for (int t = 0; t < tables.size(); ++t) {
        QTextTable* table = tables.at(t);
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // A merged cell answers for every position it covers; only its top-left position
                // is stored, so it gives one record.
                if (cell.row() != r || cell.column() != c)
                    continue;
                EwdTableCell stored;
                stored.table = t;
                stored.row = r;
                stored.column = c;
                stored.formula = TableFormulas::formula(table, r, c);
                for (const auto& [side, flag] : kSides) {
                    if (TableLineTool::line(table, r, c, side) == TableLineTool::Line::Erased)
                        stored.erasedSides |= flag;
                }
                // A cell with no formula and every line drawn adds no record, so a plain table
                // leaves nothing in the list.
                if (!stored.formula.isEmpty() || stored.erasedSides != 0)
                    cells.append(stored);
            }
        }
    }
    return cells;
}

void TableCellStore::apply(QTextDocument* text, const QList<EwdTableCell>& cells) {
    if (cells.isEmpty())
        return;
    const QList<QTextTable*> tables = TableFormulas::tables(text);
    for (const EwdTableCell& stored : cells) {
        if (stored.table < 0 || stored.table >= tables.size())
            continue;
        QTextTable* table = tables.at(stored.table);
        if (stored.row < 0 || stored.column < 0 || stored.row >= table->rows() ||
            stored.column >= table->columns())
            continue;
        TableFormulas::restore(table, stored.row, stored.column, stored.formula);
        for (const auto& [side, flag] : kSides) {
            // Only erasing is replayed: an edge whose bit is clear keeps whatever line the HTML
            // gave it.
            if (stored.erasedSides & flag)
                TableLineTool::setLine(table, stored.row, stored.column, side, false);
        }
    }
}

} // namespace yz::editor
