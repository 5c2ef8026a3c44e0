#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

namespace yz::editor {

// The cells a formula sees: the table's size, the cell the formula stands
// in, and what each cell holds. Rows and columns count from 0; a merged cell
// answers for every position it covers with the same origin, so a range
// over it counts it once.
struct FormulaGrid {
    int rows = 0;
    int columns = 0;
    int row = 0; // the formula's own cell
    int column = 0;
    // The number in a cell, or nothing when its text is no number.
    std::function<std::optional<double>(int row, int column)> value;
    // The top-left position of the cell covering row, column, as
    // QPoint(column, row); the position itself when left empty.
    std::function<QPoint(int row, int column)> origin;
};

// Where the rows and columns of a table went: index before -> index after,
// -1 for one taken away. Rows and columns past the lists' ends stay put.
struct FormulaShift {
    QList<int> rows;
    QList<int> columns;
    // Rows or columns inserted at `at`, or `count` taken away from it.
    static QList<int> inserted(int size, int at, int count);
    static QList<int> removed(int size, int at, int count);
    static QList<int> offset(int size, int by);
};

// Table formulas as authors know them from word processors, without any
// widget: "=SUM(ABOVE)", "=A1+B2*2", "=AVERAGE(B2:C5)", "=(A1-B1)÷2".
//
//   formula   := ['='] sum
//   sum       := product (('+' | '-' | '−') product)*
//   product   := unary (('*' | '/' | '×' | '÷') unary)*
//   unary     := ('+' | '-' | '−') unary | primary
//   primary   := number | cell | '(' sum ')' | name '(' argument (',' argument)* ')'
//   argument  := cell ':' cell | ABOVE | BELOW | LEFT | RIGHT | sum
//
// Functions: SUM, AVERAGE, MIN, MAX, COUNT, PRODUCT. A cell is its column
// letters and row number (A1 is the top-left cell). Ranges and directions
// take the numbers among their cells and skip the rest; a single cell
// without a number counts as 0. Full-width characters are read as their
// ordinary forms, so "＝ＳＵＭ（Ａ１：Ａ３）" works as typed.
class TableFormula {
public:
    enum class Error { None, Syntax, DivideByZero, OutsideTable, SelfReference };

    struct Result {
        double value = 0;
        Error error = Error::None;
        bool ok() const { return error == Error::None; }
    };

    // Longer formulas are refused as unparsable: nobody types them, and the
    // parser's depth stays bounded.
    static constexpr int maxLength = 1000;

    static Result evaluate(const QString& formula, const FormulaGrid& grid);

    // The cells the formula reads (origins as QPoint(column, row), each
    // once), for working out
    // which formulas depend on which. Nothing when it does not parse or
    // reaches outside the table.
    static std::optional<QList<QPoint>> references(const QString& formula, const FormulaGrid& grid);

    // The formula with its cell names moved along with their rows and
    // columns. A range keeps the cells that remain of it; a cell (or a whole
    // range) taken away becomes "#REF!", so the formula reports itself
    // broken instead of reading another cell. Directions (ABOVE, ...) stay.
    static QString shifted(const QString& formula, const FormulaShift& shift);

    // The formula with the direction (ABOVE, BELOW, LEFT or RIGHT) where it
    // stands as an argument replaced by `replacement`, a range: a table
    // joined to another keeps reading the cells it read before.
    static QString pinnedDirection(const QString& formula, const QString& direction,
                                   const QString& replacement);

    // "A1" for row 0, column 0; "AB12" for row 11, column 27.
    static QString cellName(int row, int column);
    // The result as the cell shows it.
    static QString numberText(double value);
};

} // namespace yz::editor
