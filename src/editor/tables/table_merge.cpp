#include "editor/tables/table_merge.h"

#include "editor/tables/table_formulas.h"
#include "editor/tables/table_tools.h"

#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

namespace yz::editor {

namespace {

bool contains(QTextTable* outer, QTextTable* inner) {
    for (QTextFrame* frame = inner->parentFrame(); frame; frame = frame->parentFrame()) {
        if (frame == outer)
            return true;
    }
    return false;
}

// The selection reaches into the table, unless it lies within one of its
// cells: then the table is no more than the place where the selected text
// or tables stand. (A selection from one table into another covers both
// whole: the text cursor widens it so.)
bool reachesInto(QTextTable* table, int start, int end) {
    if (end < table->firstPosition() || start > table->lastPosition())
        return false;
    const QTextTableCell first = table->cellAt(start);
    return !(first.isValid() && first == table->cellAt(end));
}

bool standsAlone(QTextTable* table) {
    return table->parentFrame() == table->document()->rootFrame();
}

// Every table the selection reaches into, in reading order; a third one
// ends the search, as no merge takes more than two.
QList<QTextTable*> reachedTables(const QTextCursor& selection) {
    QList<QTextTable*> chosen;
    QTextDocument* text = selection.document();
    if (!text)
        return chosen;
    const int start = selection.selectionStart(), end = selection.selectionEnd();
    for (QTextTable* table : TableFormulas::tables(text)) {
        if (reachesInto(table, start, end))
            chosen.append(table);
        if (chosen.size() > 2)
            break;
    }
    return chosen;
}

} // namespace

std::pair<QTextTable*, QTextTable*> TableMerge::chosenPair(const QTextCursor& selection) {
    const QList<QTextTable*> chosen = reachedTables(selection);
    if (chosen.size() != 2 || contains(chosen.at(0), chosen.at(1)) || contains(chosen.at(1), chosen.at(0)))
        return {nullptr, nullptr};
    return {chosen.at(0), chosen.at(1)};
}

QString TableMerge::obstacle(const QTextCursor& selection, bool vertically) {
    const QString how = QStringLiteral("合并要从一个表格选到另一个表格，同时选中两个表格。");
    const QList<QTextTable*> chosen = reachedTables(selection);
    // A caret or a selection within one cell reaches into no table, yet the
    // author sees one table chosen.
    if (chosen.isEmpty() && !selection.currentTable())
        return QStringLiteral("选中的内容里没有表格。") + how;
    if (chosen.size() <= 1)
        return QStringLiteral("只选中了一个表格。") + how;
    if (chosen.size() > 2)
        return QStringLiteral("选中了两个以上的表格，一次只能合并两个。");
    if (contains(chosen.at(0), chosen.at(1)) || contains(chosen.at(1), chosen.at(0)))
        return QStringLiteral("选中的一个表格在另一个表格的单元格里，不能合并。");
    if (vertically && !(standsAlone(chosen.at(0)) && standsAlone(chosen.at(1))))
        return QStringLiteral("选中的表格有一个不是直接放在正文里，而在别的表格的单元格里；"
                              "纵向合并要求两个表格都直接放在正文里。");
    return QString();
}

bool TableMerge::canMergeHorizontally(const QTextCursor& selection) {
    return obstacle(selection, false).isEmpty();
}

bool TableMerge::canMergeVertically(const QTextCursor& selection) {
    return obstacle(selection, true).isEmpty();
}

bool TableMerge::mergeHorizontally(const QTextCursor& selection) {
    const auto [first, second] = chosenPair(selection);
    if (!first)
        return false;
    join(first, second, 0, first->columns());
    return true;
}

bool TableMerge::mergeVertically(const QTextCursor& selection) {
    if (!canMergeVertically(selection))
        return false;
    const auto [first, second] = chosenPair(selection);
    join(first, second, first->rows(), 0);
    return true;
}

void TableMerge::join(QTextTable* first, QTextTable* second, int row, int column) {
    struct Piece {
        int row, column, rows, columns;
        QTextTableCellFormat format;
        QTextDocumentFragment contents;
    };
    QList<Piece> pieces;
    QHash<QPoint, QString> formulas = TableFormulas::formulaCells(first);
    // Below the first table, or right of it, the second one comes now.
    for (auto it = formulas.begin(); it != formulas.end(); ++it) {
        const int r = it.key().y(), c = it.key().x();
        if (row > 0 && r + 1 < first->rows())
            it.value() = TableFormula::pinnedDirection(it.value(), QStringLiteral("BELOW"),
                                                       TableFormula::cellName(r + 1, c) + u':' +
                                                           TableFormula::cellName(first->rows() - 1, c));
        if (column > 0 && c + 1 < first->columns())
            it.value() = TableFormula::pinnedDirection(it.value(), QStringLiteral("RIGHT"),
                                                       TableFormula::cellName(r, c + 1) + u':' +
                                                           TableFormula::cellName(r, first->columns() - 1));
    }
    // The second table's formulas name its cells where they will stand in
    // the first: B1 of a table joined beside a three-column one is E1 then.
    const FormulaShift shift{FormulaShift::offset(second->rows(), row),
                             FormulaShift::offset(second->columns(), column)};
    for (int r = 0; r < second->rows(); ++r) {
        for (int c = 0; c < second->columns(); ++c) {
            const QTextTableCell cell = second->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            const QString formula = format.stringProperty(TableFormulas::formulaProperty);
            if (!formula.isEmpty()) {
                format.clearProperty(TableFormulas::formulaProperty);
                // Above a table joined below, left of one joined beside,
                // now lies the first table: the direction keeps to its own.
                QString pinned = formula;
                if (row > 0 && r > 0)
                    pinned = TableFormula::pinnedDirection(pinned, QStringLiteral("ABOVE"),
                                                           TableFormula::cellName(0, c) + u':' +
                                                               TableFormula::cellName(r - 1, c));
                if (column > 0 && c > 0)
                    pinned = TableFormula::pinnedDirection(pinned, QStringLiteral("LEFT"),
                                                           TableFormula::cellName(r, 0) + u':' +
                                                               TableFormula::cellName(r, c - 1));
                formulas.insert(QPoint(column + c, row + r), TableFormula::shifted(pinned, shift));
            }
            pieces.append({r, c, cell.rowSpan(), cell.columnSpan(), format,
                           TableTools::cellContents(second, r, c).selection()});
        }
    }
    const int rows = row + second->rows(), columns = column + second->columns();

    QTextCursor edit(first->document());
    edit.beginEditBlock();
    if (first->rows() < rows)
        first->appendRows(rows - first->rows());
    if (first->columns() < columns)
        first->appendColumns(columns - first->columns());
    // Spans first, while the cells are empty: merging cells with text would
    // run their text together.
    for (const Piece& piece : std::as_const(pieces)) {
        if (piece.rows > 1 || piece.columns > 1)
            first->mergeCells(row + piece.row, column + piece.column, piece.rows, piece.columns);
    }
    for (const Piece& piece : std::as_const(pieces)) {
        QTextTableCell cell = first->cellAt(row + piece.row, column + piece.column);
        cell.setFormat(piece.format);
        if (!piece.contents.isEmpty())
            TableTools::cellContents(first, row + piece.row, column + piece.column)
                .insertFragment(piece.contents);
    }
    QTextCursor gone(first->document());
    gone.setPosition(second->firstPosition() - 1);
    gone.setPosition(second->lastPosition() + 1, QTextCursor::KeepAnchor);
    gone.removeSelectedText();
    if (!formulas.isEmpty())
        TableFormulas::placeFormulas(first, formulas, {});
    edit.endEditBlock();
}

} // namespace yz::editor
