#include "table_facet.h"

#include "document_editor.h"

#include <QTextCursor>
#include <QTextTable>

namespace yz::editor {

namespace {

struct TableAt {
    QTextTable* table = nullptr;
    QTextTableCell cell;
};

TableAt tableAt(const QTextCursor& cursor) {
    TableAt at;
    at.table = cursor.currentTable();
    if (at.table)
        at.cell = at.table->cellAt(cursor);
    return at;
}

// The cells a selection covers: first row, rows, first column, columns.
struct CellRange {
    int row = -1, rows = 0, column = -1, columns = 0;
};

CellRange selectedCells(const QTextCursor& cursor) {
    CellRange range;
    if (cursor.currentTable() && cursor.hasComplexSelection())
        cursor.selectedTableCells(&range.row, &range.rows, &range.column, &range.columns);
    return range;
}

} // namespace

bool TableFacet::isTable() const {
    return m_editor->textCursor().currentTable() != nullptr;
}

void TableFacet::insertRow(int where) {
    const TableAt at = tableAt(m_editor->textCursor());
    if (!at.table || (where != 1 && where != 2))
        return;
    at.table->insertRows(at.cell.row() + (where == 2 ? at.cell.rowSpan() : 0), 1);
}

void TableFacet::insertColumn(int where) {
    const TableAt at = tableAt(m_editor->textCursor());
    if (!at.table || (where != 1 && where != 2))
        return;
    at.table->insertColumns(at.cell.column() + (where == 2 ? at.cell.columnSpan() : 0), 1);
}

void TableFacet::deleteCurrentRow() {
    const TableAt at = tableAt(m_editor->textCursor());
    if (at.table && at.table->rows() > 1)
        at.table->removeRows(at.cell.row(), 1);
}

void TableFacet::deleteCurrentColumn() {
    const TableAt at = tableAt(m_editor->textCursor());
    if (at.table && at.table->columns() > 1)
        at.table->removeColumns(at.cell.column(), 1);
}

void TableFacet::drawLines() {
    QTextTable* table = m_editor->textCursor().currentTable();
    if (!table)
        return;
    QTextTableFormat format = table->format();
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(Qt::black);
    table->setFormat(format);
}

void TableFacet::eraseLines() {
    QTextTable* table = m_editor->textCursor().currentTable();
    if (!table)
        return;
    QTextTableFormat format = table->format();
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    table->setFormat(format);
}

bool TableFacet::canMergeHorizontally() const {
    const CellRange range = selectedCells(m_editor->textCursor());
    return range.rows == 1 && range.columns > 1;
}

bool TableFacet::canMergeVertically() const {
    const CellRange range = selectedCells(m_editor->textCursor());
    return range.columns == 1 && range.rows > 1;
}

void TableFacet::mergeHorizontally() {
    if (canMergeHorizontally())
        mergeCells();
}

void TableFacet::mergeVertically() {
    if (canMergeVertically())
        mergeCells();
}

void TableFacet::mergeCells() {
    const QTextCursor cursor = m_editor->textCursor();
    if (QTextTable* table = cursor.currentTable(); table && cursor.hasComplexSelection())
        table->mergeCells(cursor);
}

void TableFacet::splitCellDialog() {}
void TableFacet::formulaDialog() {}
void TableFacet::sortDialog() {}

} // namespace yz::editor
