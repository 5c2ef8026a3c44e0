#include "editor/table_facet.h"

#include "editor/dialogs/form_dialog.h"
#include "editor/document_editor.h"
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

void tell(DocumentEditor* editor, const QString& text) {
    MessageRequest request;
    request.text = text;
    request.caption = editor->programName();
    request.icon = MessageIcon::Information;
    editor->prompter()->message(request);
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

void TableFacet::splitCellDialog() {
    const TableAt at = tableAt(m_editor->textCursor());
    if (!at.table)
        return;
    FormDialog dialog(QStringLiteral("拆分单元格"), m_editor);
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
    FormDialog dialog(QStringLiteral("公式"), m_editor);
    QLineEdit* formula =
        dialog.addLine(QStringLiteral("formulaEdit"), QStringLiteral("公式："),
                       at.cell.row() > 0 ? QStringLiteral("=SUM(ABOVE)") : QStringLiteral("=SUM(LEFT)"));
    if (m_editor->runDialog(dialog) != QDialog::Accepted)
        return;
    const std::optional<double> value =
        TableTools::evaluate(at.table, at.cell.row(), at.cell.column(), formula->text());
    if (!value) {
        tell(m_editor, QStringLiteral("无法识别公式“%1”。可用的公式如 =SUM(ABOVE)、=AVERAGE(LEFT)。")
                           .arg(formula->text()));
        return;
    }
    TableTools::setCellText(at.table, at.cell.row(), at.cell.column(), TableTools::numberText(*value));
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
    if (!TableTools::sortRows(at.table, column->currentIndex(), order->currentIndex() == 0,
                              numeric->isChecked(), header->isChecked() ? 1 : 0))
        tell(m_editor, QStringLiteral("表格中有合并的单元格，无法排序。"));
}

} // namespace yz::editor
