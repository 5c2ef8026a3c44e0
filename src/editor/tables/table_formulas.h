#pragma once

#include "editor/tables/table_formula.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QTextFormat>

class QTextDocument;
class QTextTable;

namespace yz::editor {

// Formulas kept in table cells: each formula cell carries its formula as a
// property of its cell format and shows the result as its text. The table
// itself is marked while it holds any, so a change in a table without
// formulas costs one property look-up.
class TableFormulas {
public:
    static constexpr int formulaProperty = QTextFormat::UserProperty + 0x5901;
    static constexpr int markProperty = QTextFormat::UserProperty + 0x5902;

    static QString formula(QTextTable* table, int row, int column);
    static bool hasFormulas(QTextTable* table);
    // What a formula in the cell at row, column sees of the table.
    static FormulaGrid grid(QTextTable* table, int row, int column);
    // The number a cell's text holds, if any ("12", " 3.5 ", "１２").
    static std::optional<double> number(const QString& text);

    // Keeps `formula` with the cell and shows its result there, in one edit
    // block. On an error (a formula that does not parse, divides by zero,
    // reaches outside the table or depends on its own result) nothing
    // changes. An empty formula takes the cell's formula away and leaves its
    // text.
    static TableFormula::Error setFormula(QTextTable* table, int row, int column, const QString& formula);

    // Works every formula of the table out again, those another formula
    // reads first. Only results that differ are written, joined to the
    // previous edit so that the change and its results are one undo step;
    // a formula that fails now shows errorText() in its cell, so no stale
    // result passes for a true one. True when anything was written.
    static bool recompute(QTextTable* table);

    // The table's formulas by the position of their cell, QPoint(column, row).
    static QHash<QPoint, QString> formulaCells(QTextTable* table);
    // After rows or columns were inserted or taken away (or another table
    // joined this one): the formulas `before` the change go back to their
    // cells where those went, their cell names following along, and nowhere
    // else (a new cell copies its neighbour's format, formula and all; a
    // formula whose cell went goes with it). Then everything is worked out
    // again. Part of the caller's edit block.
    static void placeFormulas(QTextTable* table, const QHash<QPoint, QString>& before,
                              const FormulaShift& shift);

    // What a broken formula's cell shows instead of a stale result.
    static QString errorText(TableFormula::Error error);

    // Keeps a formula read from a file with its cell, as it was; its
    // result is in the cell's text already.
    static void restore(QTextTable* table, int row, int column, const QString& formula);

    // Every table of the text, outer before inner, in reading order.
    static QList<QTextTable*> tables(QTextDocument* text);
};

} // namespace yz::editor
