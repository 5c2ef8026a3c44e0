/*
 * Carries out table commands on the table under the editor's caret: row and column edits, line
 * drawing, merging tables or cells, splitting, formulas and sorting. Row and column edits go
 * through reshape, which reads every formula before the change and places them again with a
 * FormulaShift, all inside one edit block. The dialog commands build a FormDialog and run it
 * through the editor. Failures reported by the table tools are shown as warning messages through
 * tell.
 */
#include "editor/table_facet.h"

#include "editor/dialogs/form_dialog.h"
#include "editor/document_editor.h"
#include "editor/page/page_view.h"
#include "editor/tables/table_formulas.h"
#include "editor/tables/table_line_input.h"
#include "editor/tables/table_merge.h"
#include "editor/tables/table_tools.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <QTextCursor>
#include <QTextTable>

namespace yz::editor {

namespace {

// The table and cell at a cursor; table is null and cell invalid when the cursor is in no table.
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

} // namespace

void TableFacet::tell(const QString& text) const {
    MessageRequest request;
    request.text = text;
    request.caption = m_editor->programName();
    request.icon = MessageIcon::Warning;
    m_editor->prompter()->message(request);
}

bool TableFacet::isTable() const {
    return m_editor->textCursor().currentTable() != nullptr;
}

void TableFacet::insertRow(int where) {
    const TableAt at = tableAt(m_editor->textCursor());
    // A caret outside a table, or any `where` other than 1 or 2, does nothing.
    if (!at.table || (where != 1 && where != 2))
        return;
    // Below a merged cell means below its whole span. A cell at row 2 spanning 3 rows inserts at
    // row 5 when below, or at row 2 when above.
    const int row = at.cell.row() + (where == 2 ? at.cell.rowSpan() : 0);
    // Only the row shift is given; the empty column part leaves column references unchanged.
    reshape(at.table, {FormulaShift::inserted(at.table->rows(), row, 1), {}},
            [&] { at.table->insertRows(row, 1); });
}

void TableFacet::insertColumn(int where) {
    const TableAt at = tableAt(m_editor->textCursor());
    if (!at.table || (where != 1 && where != 2))
        return;
    // The same rule as for rows: right of a cell at column 1 spanning 2 columns inserts at column
    // 3.
    const int column = at.cell.column() + (where == 2 ? at.cell.columnSpan() : 0);
    reshape(at.table, {{}, FormulaShift::inserted(at.table->columns(), column, 1)},
            [&] { at.table->insertColumns(column, 1); });
}

void TableFacet::deleteCurrentRow() {
    const TableAt at = tableAt(m_editor->textCursor());
    if (at.table && at.table->rows() > 1)
        reshape(at.table, {FormulaShift::removed(at.table->rows(), at.cell.row(), 1), {}},
                [&] { at.table->removeRows(at.cell.row(), 1); });
}

void TableFacet::deleteCurrentColumn() {
    const TableAt at = tableAt(m_editor->textCursor());
    if (at.table && at.table->columns() > 1)
        reshape(at.table, {{}, FormulaShift::removed(at.table->columns(), at.cell.column(), 1)},
                [&] { at.table->removeColumns(at.cell.column(), 1); });
}

// The change and its formulas following it are one step of the history.
void TableFacet::reshape(QTextTable* table, const FormulaShift& shift, const std::function<void()>& change) {
    // Formulas are read by cell position before the change. After it those positions are stale,
    // and placeFormulas moves each one by the shift.
    const QHash<QPoint, QString> formulas = TableFormulas::formulaCells(table);
    QTextCursor edit(table->document());
    edit.beginEditBlock();
    change();
    if (!formulas.isEmpty())
        TableFormulas::placeFormulas(table, formulas, shift);
    edit.endEditBlock();
}

TableLineInput* TableFacet::lineInput() {
    // The line input is made on first use, parented to the page view, and reused afterwards, so
    // its mode carries over between commands.
    if (!m_lines)
        m_lines = new TableLineInput(m_editor->pageView());
    return m_lines;
}

void TableFacet::drawLines() {
    TableLineInput* lines = lineInput();
    using Mode = TableLineInput::Mode;
    // Each command toggles its own mode. Draw while drawing turns input off, and Draw while
    // erasing switches to drawing.
    lines->setMode(lines->mode() == Mode::Draw ? Mode::Off : Mode::Draw);
}

void TableFacet::eraseLines() {
    TableLineInput* lines = lineInput();
    using Mode = TableLineInput::Mode;
    lines->setMode(lines->mode() == Mode::Erase ? Mode::Off : Mode::Erase);
}

bool TableFacet::canMergeHorizontally() const {
    return TableMerge::canMergeHorizontally(m_editor->textCursor());
}

bool TableFacet::canMergeVertically() const {
    return TableMerge::canMergeVertically(m_editor->textCursor());
}

QString TableFacet::mergeObstacle(bool vertically) const {
    return TableMerge::obstacle(m_editor->textCursor(), vertically);
}

void TableFacet::mergeHorizontally() {
    const QTextCursor selection = m_editor->textCursor();
    // The first table is looked up before the merge, which edits the document. The caret moves to
    // that table's start only when the merge succeeds.
    QTextTable* first = TableMerge::chosenPair(selection).first;
    if (TableMerge::mergeHorizontally(selection))
        m_editor->setTextCursor(first->firstCursorPosition());
}

void TableFacet::mergeVertically() {
    const QTextCursor selection = m_editor->textCursor();
    QTextTable* first = TableMerge::chosenPair(selection).first;
    if (TableMerge::mergeVertically(selection))
        m_editor->setTextCursor(first->firstCursorPosition());
}

void TableFacet::mergeCells() {
    const QTextCursor cursor = m_editor->textCursor();
    // Only a selection across cells (a complex selection) is merged. A plain caret or a selection
    // inside one cell does nothing.
    if (QTextTable* table = cursor.currentTable(); table && cursor.hasComplexSelection())
        table->mergeCells(cursor);
}

void TableFacet::splitCellDialog() {
    const TableAt at = tableAt(m_editor->textCursor());
    if (!at.table)
        return;
    FormDialog dialog(QStringLiteral("拆分单元格"), m_editor);
    // The column count starts at the cell's span but at least 2, and the row count at its row
    // span. An unmerged cell thus offers 2 columns and 1 row.
    QSpinBox* columns = dialog.addSpin(QStringLiteral("columnsSpin"), QStringLiteral("列数："), 1, 20,
                                       std::max(2, at.cell.columnSpan()));
    QSpinBox* rows =
        dialog.addSpin(QStringLiteral("rowsSpin"), QStringLiteral("行数："), 1, 50, at.cell.rowSpan());
    if (m_editor->runDialog(dialog) == QDialog::Accepted)
        TableTools::splitCell(at.table, at.cell.row(), at.cell.column(), rows->value(), columns->value());
}

void TableFacet::formulaDialog() {
    const TableAt at = tableAt(m_editor->textCursor());
    if (!at.table)
        return;
    QString offered = TableFormulas::formula(at.table, at.cell.row(), at.cell.column());
    // With no stored formula, the offer sums the cells above, or, in the top row, the cells to the
    // left.
    if (offered.isEmpty())
        offered = at.cell.row() > 0 ? QStringLiteral("=SUM(ABOVE)") : QStringLiteral("=SUM(LEFT)");
    FormDialog dialog(QStringLiteral("公式"), m_editor);
    QLineEdit* formula = dialog.addLine(QStringLiteral("formulaEdit"), QStringLiteral("公式："), offered);
    formula->setMaxLength(TableFormula::maxLength);
    if (m_editor->runDialog(dialog) != QDialog::Accepted)
        return;
    const QString text = formula->text().trimmed();
    using Error = TableFormula::Error;
    // Every result but None shows a warning that quotes the entered text, and the dialog is not
    // opened again.
    switch (TableFormulas::setFormula(at.table, at.cell.row(), at.cell.column(), text)) {
    case Error::None:
        return;
    case Error::Syntax:
        tell(QStringLiteral("无法识别公式“%1”。可用的写法如 =SUM(ABOVE)、=A1+B2*2、=AVERAGE(B2:C5)；"
                            "函数有 SUM、AVERAGE、MIN、MAX、COUNT、PRODUCT。")
                 .arg(text));
        return;
    case Error::DivideByZero:
        tell(QStringLiteral("公式“%1”中有除以零的运算，无法计算。").arg(text));
        return;
    case Error::OutsideTable:
        // The last cell's name comes from the zero-based last row and column: 3 rows and 4 columns
        // give cellName(2, 3).
        tell(QStringLiteral("公式“%1”引用了表格以外的单元格。本表格共 %2 行 %3 列（A1 至 %4）。")
                 .arg(text)
                 .arg(at.table->rows())
                 .arg(at.table->columns())
                 .arg(TableFormula::cellName(at.table->rows() - 1, at.table->columns() - 1)));
        return;
    case Error::SelfReference:
        tell(QStringLiteral("公式“%1”用到了它自己所在单元格的结果（循环引用），无法计算。").arg(text));
        return;
    }
}

void TableFacet::sortDialog() {
    const TableAt at = tableAt(m_editor->textCursor());
    if (!at.table)
        return;
    QStringList columnNames;
    for (int c = 0; c < at.table->columns(); ++c)
        columnNames << QStringLiteral("第%1列").arg(c + 1);
    FormDialog dialog(QStringLiteral("排序"), m_editor);
    QComboBox* column =
        dialog.addCombo(QStringLiteral("columnCombo"), QStringLiteral("排序依据："), columnNames);
    column->setCurrentIndex(at.cell.column());
    QComboBox* order = dialog.addCombo(QStringLiteral("orderCombo"), QStringLiteral("次序："),
                                       {QStringLiteral("升序"), QStringLiteral("降序")});
    QCheckBox* numeric = dialog.addCheck(QStringLiteral("numericCheck"), QStringLiteral("按数值排序"), false);
    QCheckBox* header = dialog.addCheck(QStringLiteral("headerCheck"), QStringLiteral("有标题行"), false);
    if (m_editor->runDialog(dialog) != QDialog::Accepted)
        return;
    // Order index 0 means ascending, and a checked header box keeps 1 row out of the sort. Any
    // false result from sortRows gets the merged-cells message.
    if (!TableTools::sortRows(at.table, column->currentIndex(), order->currentIndex() == 0,
                              numeric->isChecked(), header->isChecked() ? 1 : 0))
        tell(QStringLiteral("表格中有合并的单元格，无法排序。请先拆分合并的单元格。"));
}

} // namespace yz::editor
