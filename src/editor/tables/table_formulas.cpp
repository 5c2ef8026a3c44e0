/*
 * Stores each formula as a string property on the format of its cell's top-left position, and
 * flags the table format once the table has any formula. To recompute, it reads the formulas and
 * uses TableFormula::references() to find which formula cells read which. It then orders them so
 * each comes after what it reads, evaluates them in that order with earlier results fed in, and
 * writes only the texts that changed. setFormula() refuses a formula that fails or closes a cycle
 * before changing anything. placeFormulas() moves formulas after rows or columns change, while
 * tables(), formula() and restore() serve saving and loading.
 */
#include "editor/tables/table_formulas.h"

#include "editor/tables/table_tools.h"

#include <QHash>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>

namespace yz::editor {

namespace {

using Formulas = QHash<QPoint, QString>; // origin QPoint(column, row) -> formula

// Only origin positions are read, so a merged cell's formula is found once, keyed by its top-left
// QPoint(column, row).
Formulas formulasOf(QTextTable* table) {
    Formulas found;
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QString formula = cell.format().stringProperty(TableFormulas::formulaProperty);
            if (!formula.isEmpty())
                found.insert(QPoint(c, r), formula);
        }
    }
    return found;
}

// The formula cells each formula cell reads.
QHash<QPoint, QList<QPoint>> dependencies(QTextTable* table, const Formulas& formulas) {
    QHash<QPoint, QList<QPoint>> graph;
    for (auto it = formulas.cbegin(); it != formulas.cend(); ++it) {
        const FormulaGrid grid = TableFormulas::grid(table, it.key().y(), it.key().x());
        QList<QPoint> reads;
        // A formula that does not parse reads nothing here, so it joins no cycle and later shows
        // its own error; reads of plain cells are dropped because they need no ordering.
        for (const QPoint& cell : TableFormula::references(it.value(), grid).value_or(QList<QPoint>())) {
            if (formulas.contains(cell))
                reads.append(cell);
        }
        graph.insert(it.key(), reads);
    }
    return graph;
}

// Formula cells in an order where each comes after those it reads; cells
// on a cycle are left out.
QList<QPoint> evaluationOrder(const QHash<QPoint, QList<QPoint>>& graph) {
    enum State { Unvisited, Active, Done, OnCycle };
    QHash<QPoint, State> state;
    QList<QPoint> order;
    // Iterative depth-first search: a long chain of formulas must not run
    // the stack out.
    for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
        // Cells finished by an earlier search are skipped, so each cell is pushed at most once in
        // all.
        if (state.value(it.key(), Unvisited) != Unvisited)
            continue;
        QList<std::pair<QPoint, int>> stack{{it.key(), 0}};
        state[it.key()] = Active;
        while (!stack.isEmpty()) {
            // Each entry holds a cell and the index of its next read to follow; the reference is
            // used only before the stack grows, since append may move the entries.
            auto& [cell, next] = stack.last();
            const QList<QPoint>& reads = graph[cell];
            if (next < reads.size()) {
                const QPoint read = reads.at(next++);
                const State s = state.value(read, Unvisited);
                if (s == Unvisited) {
                    state[read] = Active;
                    stack.append({read, 0});
                } else if (s == Active || s == OnCycle) {
                    state[cell] = OnCycle;
                }
                continue;
            }
            const QPoint done = cell;
            const bool cycle = state[done] == OnCycle;
            stack.removeLast();
            // The mark passes to the cell that led here, since it reads this one, so the whole
            // path back to the search's start is left out.
            if (cycle) {
                if (!stack.isEmpty())
                    state[stack.last().first] = OnCycle;
                continue;
            }
            state[done] = Done;
            order.append(done);
        }
    }
    return order;
}

// What each formula cell shows: its result, or the text of its error.
// Formulas that read others come after them; those on a cycle are errors.
QHash<QPoint, QString> results(QTextTable* table, const Formulas& formulas) {
    QHash<QPoint, double> computed;
    QHash<QPoint, QString> shown;
    for (const QPoint& cell : evaluationOrder(dependencies(table, formulas))) {
        FormulaGrid grid = TableFormulas::grid(table, cell.y(), cell.x());
        const auto read = grid.value;
        // Results computed earlier in this pass override the cell's text, so a formula sees the
        // new value of each formula it reads, which evaluationOrder() has placed before it.
        grid.value = [&computed, &shown, read](int r, int c) -> std::optional<double> {
            const auto it = computed.constFind(QPoint(c, r));
            if (it != computed.cend())
                return *it;
            // A broken formula's cell holds no number for others.
            if (shown.contains(QPoint(c, r)))
                return std::nullopt;
            return read(r, c);
        };
        const TableFormula::Result result = TableFormula::evaluate(formulas.value(cell), grid);
        if (result.ok()) {
            computed.insert(cell, result.value);
            shown.insert(cell, TableFormula::numberText(result.value));
        } else {
            shown.insert(cell, TableFormulas::errorText(result.error));
        }
    }
    // Cells missing from the order, those on or behind a cycle, show the SelfReference error.
    for (auto it = formulas.cbegin(); it != formulas.cend(); ++it)
        if (!shown.contains(it.key()))
            shown.insert(it.key(), TableFormulas::errorText(TableFormula::Error::SelfReference));
    return shown;
}

// Writes the texts that differ from what the cells show. With `joined`,
// the first write opens an edit block there, joined to the previous edit.
void writeResults(QTextTable* table, const QHash<QPoint, QString>& shown, QTextCursor* joined) {
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const QString& text = it.value();
        // Unchanged texts are skipped, so a recompute that alters no result makes no edit and
        // opens no block.
        if (TableTools::cellText(table, it.key().y(), it.key().x()) == text)
            continue;
        // The block is opened only at the first real write, and the caller must end it;
        // recompute() does so when the cursor is no longer null.
        if (joined && joined->isNull()) {
            *joined = QTextCursor(table->document());
            joined->joinPreviousEditBlock();
        }
        QTextCursor cursor = TableTools::cellContents(table, it.key().y(), it.key().x());
        cursor.insertText(text);
    }
}

void mark(QTextTable* table, bool on) {
    QTextTableFormat format = table->format();
    // The table format is left untouched when the flag already has the wanted value.
    if (format.boolProperty(TableFormulas::markProperty) == on)
        return;
    // Turning the flag off removes the property rather than storing false.
    if (on)
        format.setProperty(TableFormulas::markProperty, true);
    else
        format.clearProperty(TableFormulas::markProperty);
    table->setFormat(format);
}

// Depth-first over the reads graph; seen keeps it from looping on a cycle already in the graph.
bool reachable(const QHash<QPoint, QList<QPoint>>& graph, const QPoint& from, const QPoint& target) {
    QSet<QPoint> seen;
    QList<QPoint> todo{from};
    while (!todo.isEmpty()) {
        const QPoint cell = todo.takeLast();
        if (cell == target)
            return true;
        if (seen.contains(cell))
            continue;
        seen.insert(cell);
        todo += graph.value(cell);
    }
    return false;
}

} // namespace

QString TableFormulas::formula(QTextTable* table, int row, int column) {
    // Reads the format of the cell covering the position, so any position of a merged cell gives
    // that cell's formula.
    return table->cellAt(row, column).format().stringProperty(formulaProperty);
}

bool TableFormulas::hasFormulas(QTextTable* table) {
    return table->format().boolProperty(markProperty);
}

std::optional<double> TableFormulas::number(const QString& text) {
    // The same NFKC folding as formulas lets full-width digits count as numbers; blank text is no
    // number rather than 0, so ranges skip empty cells.
    const QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    if (plain.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

FormulaGrid TableFormulas::grid(QTextTable* table, int row, int column) {
    FormulaGrid grid;
    grid.rows = table->rows();
    grid.columns = table->columns();
    const QTextTableCell own = table->cellAt(row, column);
    // The formula's own position becomes the origin of the cell covering it, so self-reference
    // checks hold for merged cells.
    grid.row = own.isValid() ? own.row() : row;
    grid.column = own.isValid() ? own.column() : column;
    // Both callbacks capture the table pointer, so the grid is usable only while the table exists.
    grid.value = [table](int r, int c) { return number(TableTools::cellText(table, r, c)); };
    grid.origin = [table](int r, int c) {
        const QTextTableCell cell = table->cellAt(r, c);
        return QPoint(cell.column(), cell.row());
    };
    return grid;
}

TableFormula::Error TableFormulas::setFormula(QTextTable* table, int row, int column,
                                              const QString& formula) {
    if (row < 0 || column < 0 || row >= table->rows() || column >= table->columns())
        return TableFormula::Error::OutsideTable;
    const QTextTableCell cell = table->cellAt(row, column);
    const QPoint at(cell.column(), cell.row());
    const QString trimmed = formula.trimmed();
    if (trimmed.isEmpty()) {
        // No formula: the cell keeps its text and becomes a plain one again.
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        if (format.hasProperty(formulaProperty)) {
            format.clearProperty(formulaProperty);
            table->cellAt(at.y(), at.x()).setFormat(format);
        }
        return TableFormula::Error::None;
    }
    // The formula is evaluated before anything is stored. A syntax error, a bad reference, a
    // division by zero or a direct self reference is returned with the table unchanged.
    const TableFormula::Result first = TableFormula::evaluate(trimmed, grid(table, at.y(), at.x()));
    if (!first.ok())
        return first.error;
    Formulas formulas = formulasOf(table);
    formulas.insert(at, trimmed);
    const QHash<QPoint, QList<QPoint>> graph = dependencies(table, formulas);
    // An indirect cycle, where a formula cell this one reads leads back to it, is refused too; the
    // graph holds the new formula in place of any old one at this cell.
    for (const QPoint& read : graph.value(at)) {
        if (reachable(graph, read, at))
            return TableFormula::Error::SelfReference;
    }
    // One edit block makes the stored formula, the table flag and every changed result a single
    // undo step.
    QTextCursor edit(table->document());
    edit.beginEditBlock();
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    format.setProperty(formulaProperty, trimmed);
    table->cellAt(at.y(), at.x()).setFormat(format);
    mark(table, true);
    writeResults(table, results(table, formulas), nullptr);
    edit.endEditBlock();
    return TableFormula::Error::None;
}

bool TableFormulas::recompute(QTextTable* table) {
    // The table flag lets a table without formulas return before any cell is visited.
    if (!hasFormulas(table))
        return false;
    const Formulas formulas = formulasOf(table);
    if (formulas.isEmpty())
        return false;
    QTextCursor block;
    writeResults(table, results(table, formulas), &block);
    // A null cursor means no text changed and no block was opened, so there is nothing to end.
    if (block.isNull())
        return false;
    block.endEditBlock();
    return true;
}

QString TableFormulas::errorText(TableFormula::Error error) {
    // Syntax, and None if it is ever passed, share the default text.
    switch (error) {
    case TableFormula::Error::DivideByZero:
        return QStringLiteral("#除数为零!");
    case TableFormula::Error::OutsideTable:
        return QStringLiteral("#引用无效!");
    case TableFormula::Error::SelfReference:
        return QStringLiteral("#循环引用!");
    default:
        return QStringLiteral("#公式错误!");
    }
}

QHash<QPoint, QString> TableFormulas::formulaCells(QTextTable* table) {
    return hasFormulas(table) ? formulasOf(table) : QHash<QPoint, QString>();
}

void TableFormulas::placeFormulas(QTextTable* table, const QHash<QPoint, QString>& before,
                                  const FormulaShift& shift) {
    const auto moved = [](const QList<int>& map, int index) {
        return index < map.size() ? map.at(index) : index;
    };
    Formulas after;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // Each old origin is mapped to its new position. A formula whose row or column was taken
        // away (-1), or that lands outside the table, is dropped. The target is resolved again to
        // the origin of whatever cell now covers it, and the text is shifted with the same maps.
        const QPoint at(moved(shift.columns, it.key().x()), moved(shift.rows, it.key().y()));
        if (at.x() < 0 || at.y() < 0 || at.x() >= table->columns() || at.y() >= table->rows())
            continue;
        const QTextTableCell cell = table->cellAt(at.y(), at.x());
        after.insert(QPoint(cell.column(), cell.row()), TableFormula::shifted(it.value(), shift));
    }
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            const QString formula = after.value(QPoint(c, r));
            // Every origin cell is visited, so formulas at positions nothing moved to are cleared
            // as well as new ones set.
            if (format.stringProperty(formulaProperty) == formula)
                continue;
            if (formula.isEmpty())
                format.clearProperty(formulaProperty);
            else
                format.setProperty(formulaProperty, formula);
            cell.setFormat(format);
        }
    }
    mark(table, !after.isEmpty());
    // No edit block is opened here, so grouping these writes with the row or column change is up
    // to the caller.
    writeResults(table, results(table, after), nullptr);
}

QList<QTextTable*> TableFormulas::tables(QTextDocument* text) {
    QList<QTextTable*> found;
    QList<QTextFrame*> todo{text->rootFrame()};
    // Depth first, children in reading order: outer tables before the
    // tables in their cells.
    while (!todo.isEmpty()) {
        QTextFrame* frame = todo.takeFirst();
        if (auto* table = qobject_cast<QTextTable*>(frame))
            found.append(table);
        // Prepending the children keeps the walk depth first: a table's nested tables come before
        // its next sibling.
        todo = frame->childFrames() + todo;
    }
    return found;
}

void TableFormulas::restore(QTextTable* table, int row, int column, const QString& formula) {
    // Positions outside the table, empty formulas and formulas longer than maxLength are ignored.
    if (row < 0 || column < 0 || row >= table->rows() || column >= table->columns() || formula.isEmpty() ||
        formula.size() > TableFormula::maxLength)
        return;
    QTextTableCell cell = table->cellAt(row, column);
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    format.setProperty(formulaProperty, formula);
    cell.setFormat(format);
    // Only the formula and the table flag are set; cell texts are not recomputed here.
    mark(table, true);
}

} // namespace yz::editor
