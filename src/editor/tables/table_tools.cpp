#include "editor/tables/table_tools.h"

#include "editor/tables/table_formulas.h"

#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <algorithm>
#include <optional>

namespace yz::editor {

namespace {

std::optional<double> number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

QTextCursor TableTools::cellContents(QTextTable* table, int row, int column) {
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor;
}

QString TableTools::cellText(QTextTable* table, int row, int column) {
    // Formulas read cells on every change of their table: the selected text
    // costs far less than a fragment with all its formats.
    // Turned into plain text as the fragment would be.
    QString text = cellContents(table, row, column).selectedText();
    for (QChar& c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0: // a table or frame inside the cell begins
        case 0xfdd1: // and ends
            c = u'\n';
            break;
        case QChar::Nbsp:
            c = u' ';
            break;
        default:
            break;
        }
    }
    return text;
}

QTextCursor TableTools::stepCell(QTextTable* table, int row, int column, bool back) {
    const QTextTableCell from = table->cellAt(row, column);
    // Cells by the grid position they start at; a position covered by a
    // merged cell belongs to the cell that starts elsewhere.
    const auto startsHere = [&](int r, int c) {
        const QTextTableCell cell = table->cellAt(r, c);
        return cell.isValid() && cell.row() == r && cell.column() == c;
    };
    const int columns = table->columns();
    int at = from.row() * columns + from.column();
    const int last = table->rows() * columns - 1;
    for (;;) {
        at += back ? -1 : 1;
        if (at < 0)
            return cellContents(table, from.row(), from.column());
        if (at > last) {
            // The new cells copy the last one's format: no formula may come along.
            const QHash<QPoint, QString> formulas = TableFormulas::formulaCells(table);
            QTextCursor edit(table->document());
            edit.beginEditBlock();
            table->appendRows(1);
            if (!formulas.isEmpty())
                TableFormulas::placeFormulas(table, formulas, {});
            edit.endEditBlock();
            return cellContents(table, table->rows() - 1, 0);
        }
        if (startsHere(at / columns, at % columns))
            return cellContents(table, at / columns, at % columns);
    }
}

void TableTools::setCellText(QTextTable* table, int row, int column, const QString& text) {
    QTextCursor cursor = cellContents(table, row, column);
    cursor.insertText(text);
}

bool TableTools::sortRows(QTextTable* table, int column, bool ascending, bool numeric, int headerRows) {
    if (column < 0 || column >= table->columns())
        return false;
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                return false;
        }
    }
    const int first = std::clamp(headerRows, 0, table->rows());
    // A formula goes with its row: left behind, it would write its result
    // over the text sorted into its place.
    struct Row {
        QString key;
        QList<QTextDocumentFragment> cells;
        QStringList formulas;
    };
    QList<Row> rows;
    for (int r = first; r < table->rows(); ++r) {
        Row row{cellText(table, r, column), {}, {}};
        for (int c = 0; c < table->columns(); ++c) {
            row.cells << cellContents(table, r, c).selection();
            row.formulas << TableFormulas::formula(table, r, c);
        }
        rows << row;
    }
    const auto less = [&](const Row& a, const Row& b) {
        if (numeric) {
            const std::optional<double> x = number(a.key), y = number(b.key);
            if (x && y)
                return ascending ? *x < *y : *x > *y;
            if (x || y)
                return bool(x); // numbers before words either way
        }
        const int order = a.key.localeAwareCompare(b.key);
        return ascending ? order < 0 : order > 0;
    };
    std::stable_sort(rows.begin(), rows.end(), less);
    QTextCursor edit = table->firstCursorPosition();
    edit.beginEditBlock();
    for (int i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < table->columns(); ++c) {
            QTextCursor cell = cellContents(table, first + i, c);
            cell.removeSelectedText();
            cell.insertFragment(rows.at(i).cells.at(c));
            QTextTableCell target = table->cellAt(first + i, c);
            QTextTableCellFormat format = target.format().toTableCellFormat();
            if (format.stringProperty(TableFormulas::formulaProperty) != rows.at(i).formulas.at(c)) {
                if (rows.at(i).formulas.at(c).isEmpty())
                    format.clearProperty(TableFormulas::formulaProperty);
                else
                    format.setProperty(TableFormulas::formulaProperty, rows.at(i).formulas.at(c));
                target.setFormat(format);
            }
        }
    }
    edit.endEditBlock();
    return true;
}

bool TableTools::splitCell(QTextTable* table, int row, int column, int rows, int columns) {
    if (rows < 1 || columns < 1 || row < 0 || column < 0 || row >= table->rows() ||
        column >= table->columns())
        return false;
    QTextTableCell cell = table->cellAt(row, column);
    const int top = cell.row(), left = cell.column();
    int rowSpan = cell.rowSpan(), columnSpan = cell.columnSpan();
    if (rows == rowSpan && columns == columnSpan)
        return false;
    QTextCursor edit = table->firstCursorPosition();
    edit.beginEditBlock();
    if (columns > columnSpan) {
        const int extra = columns - columnSpan;
        table->insertColumns(left + columnSpan, extra);
        // Every other row keeps one cell over the widened stretch.
        for (int r = 0; r < table->rows(); ++r) {
            if (r >= top && r < top + rowSpan)
                continue;
            const QTextTableCell other = table->cellAt(r, left + columnSpan - 1);
            // A cell across the insertion point has grown already.
            if (other.row() != r || table->cellAt(r, left + columnSpan) == other)
                continue;
            table->mergeCells(r, other.column(), other.rowSpan(), other.columnSpan() + extra);
        }
        table->mergeCells(top, left, rowSpan, columns);
        columnSpan = columns;
    }
    if (rows > rowSpan) {
        const int extra = rows - rowSpan;
        table->insertRows(top + rowSpan, extra);
        for (int c = 0; c < table->columns(); ++c) {
            if (c >= left && c < left + columnSpan)
                continue;
            const QTextTableCell other = table->cellAt(top + rowSpan - 1, c);
            if (other.column() != c || table->cellAt(top + rowSpan, c) == other)
                continue;
            table->mergeCells(other.row(), c, other.rowSpan() + extra, other.columnSpan());
        }
        table->mergeCells(top, left, rows, columnSpan);
        rowSpan = rows;
    }
    // The cell now spans at least the pieces asked for; Qt splits a span
    // into single cells, so one piece per spanned row and column.
    table->splitCell(top, left, 1, 1);
    edit.endEditBlock();
    return true;
}

} // namespace yz::editor
