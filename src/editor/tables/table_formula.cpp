/*
 * Parses and evaluates a table formula in one recursive-descent pass over its NFKC-normalised
 * text, reading cells only through the FormulaGrid callbacks. Parser keeps a read position, a
 * bracket depth guarded by Depth, and the origins of the cells it has read. Every error is thrown
 * as Failure and caught by evaluate() or references(), so the first error met ends the parse.
 * shifted() and pinnedDirection() rewrite formula text with readCellName() and a word scan,
 * without evaluating anything; cellName() and numberText() format positions and results.
 */
#include "editor/tables/table_formula.h"

#include <QSet>
#include <cmath>

namespace yz::editor {

namespace {

using Error = TableFormula::Error;

// Thrown inside the parser only; evaluate() turns it into a result.
struct Failure {
    Error error;
};

// Brackets nested deeper than this are no formula anyone typed.
constexpr int kMaxDepth = 64;

// Only ASCII letters count; full-width letters have already been folded to ASCII by normalised()
// before any of these scans see them.
bool isLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Each grammar level is one method, lower precedence calling higher: sum() calls product(), which
// calls unary(), which calls primary(). m_text and m_grid are held by reference, so both must
// outlive the Parser, which serves a single formula.
class Parser {
public:
    Parser(const QString& text, const FormulaGrid& grid) : m_text(text), m_grid(grid) {}

    // The leading '=' is optional; anything left after the top-level sum, such as a stray ')' or a
    // second number, is a Syntax error.
    double formula() {
        skipSpace();
        if (peek() == u'=')
            ++m_at;
        const double value = sum();
        skipSpace();
        if (m_at != m_text.size())
            throw Failure{Error::Syntax};
        return value;
    }

    const QList<QPoint>& referenced() const { return m_referenced; }

private:
    // Past the end it returns a null QChar, which matches none of the characters tested, so every
    // scanning loop stops there.
    QChar peek() const { return m_at < m_text.size() ? m_text.at(m_at) : QChar(); }

    void skipSpace() {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
    }

    bool take(QChar c) {
        skipSpace();
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }

    void expect(QChar c) {
        if (!take(c))
            throw Failure{Error::Syntax};
    }

    // Left-associative: each operand is folded into value as soon as it is read, so 8-3-2 is
    // (8-3)-2 = 3.
    double sum() {
        double value = product();
        for (;;) {
            skipSpace();
            const QChar c = peek();
            if (c == u'+') {
                ++m_at;
                value += product();
            } else if (c == u'-' || c == u'−') {
                ++m_at;
                value -= product();
            } else {
                return value;
            }
        }
    }

    double product() {
        double value = unary();
        for (;;) {
            skipSpace();
            const QChar c = peek();
            if (c == u'*' || c == u'×') {
                ++m_at;
                value *= unary();
            } else if (c == u'/' || c == u'÷') {
                ++m_at;
                const double divisor = unary();
                // Only an exact zero divisor is caught here; a quotient that grows to infinity is
                // left to the isfinite check in evaluate().
                if (divisor == 0)
                    throw Failure{Error::DivideByZero};
                value /= divisor;
            } else {
                return value;
            }
        }
    }

    double unary() {
        skipSpace();
        const QChar c = peek();
        if (c == u'+' || c == u'-' || c == u'−') {
            ++m_at;
            // Each unary sign counts as a depth level, so a run of more than kMaxDepth signs fails
            // as Syntax instead of recursing further.
            Depth depth(this);
            const double value = unary();
            return c == u'+' ? value : -value;
        }
        return primary();
    }

    double primary() {
        skipSpace();
        const QChar c = peek();
        if (c == u'(') {
            ++m_at;
            Depth depth(this);
            const double value = sum();
            expect(u')');
            return value;
        }
        if (isDigit(c) || c == u'.')
            return number();
        if (!isLetter(c))
            throw Failure{Error::Syntax};
        const int start = m_at;
        // The letters are read first to tell a call from a cell: "SUM(" is a call, while "B12"
        // rewinds to start and is parsed again by cellReference().
        const QString name = word();
        skipSpace();
        if (peek() == u'(')
            return function(name);
        m_at = start;
        const QPoint cell = cellReference();
        // valueAt() has already noted the cell as read, so references() lists it even when it
        // holds no number.
        return valueAt(cell).value_or(0);
    }

    double number() {
        const int start = m_at;
        while (isDigit(peek()))
            ++m_at;
        if (peek() == u'.') {
            ++m_at;
            while (isDigit(peek()))
                ++m_at;
        }
        bool ok = false;
        const double value = m_text.mid(start, m_at - start).toDouble(&ok);
        if (!ok)
            throw Failure{Error::Syntax};
        return value;
    }

    QString word() {
        const int start = m_at;
        while (isLetter(peek()))
            ++m_at;
        // Upper-cased so that "sum" or "Sum" match the known function and direction names.
        return m_text.mid(start, m_at - start).toUpper();
    }

    // Column letters and a row number; QPoint(column, row).
    QPoint cellReference() {
        skipSpace();
        const int lettersStart = m_at;
        while (isLetter(peek()))
            ++m_at;
        const QString letters = m_text.mid(lettersStart, m_at - lettersStart).toUpper();
        const int digitsStart = m_at;
        while (isDigit(peek()))
            ++m_at;
        const QString digits = m_text.mid(digitsStart, m_at - digitsStart);
        if (letters.isEmpty() || digits.isEmpty())
            throw Failure{Error::Syntax};
        // Longer names are far outside any table the editor makes.
        if (letters.size() > 3 || digits.size() > 6)
            throw Failure{Error::OutsideTable};
        // Bijective base 26: 'A' is 1 and "AA" is 27, so "AB" gives 1*26+2 = 28, which becomes the
        // zero-based column 27 after the decrement below.
        int column = 0;
        for (QChar l : letters)
            column = column * 26 + (l.unicode() - u'A' + 1);
        // digits has at most six characters here, so toInt cannot overflow; row number 0, as in
        // "A0", becomes -1 and fails as OutsideTable.
        const int row = digits.toInt() - 1;
        --column;
        if (row < 0 || row >= m_grid.rows || column < 0 || column >= m_grid.columns)
            throw Failure{Error::OutsideTable};
        return QPoint(column, row);
    }

    // Without an origin callback every position is its own cell.
    QPoint originOf(QPoint cell) const { return m_grid.origin ? m_grid.origin(cell.y(), cell.x()) : cell; }

    // The number in the cell (or the merged cell covering it), noted as read.
    std::optional<double> valueAt(QPoint cell) {
        const QPoint origin = originOf(cell);
        // Comparing origins makes any position inside a merged cell that holds the formula a self
        // reference, not only its top-left one.
        if (origin == originOf(QPoint(m_grid.column, m_grid.row)))
            throw Failure{Error::SelfReference};
        // m_seen keeps m_referenced free of duplicates while keeping the order in which cells were
        // first read.
        if (!m_seen.contains(origin)) {
            m_seen.insert(origin);
            m_referenced.append(origin);
        }
        return m_grid.value ? m_grid.value(origin.y(), origin.x()) : std::nullopt;
    }

    // Appends the numbers of the cells in the rectangle, each cell once.
    void collectRange(QPoint a, QPoint b, QList<double>& values) {
        // counted is local to one range, so a cell named again in another argument, as in
        // SUM(A1:A2, A1), is counted again.
        QSet<QPoint> counted;
        for (int r = std::min(a.y(), b.y()); r <= std::max(a.y(), b.y()); ++r) {
            for (int c = std::min(a.x(), b.x()); c <= std::max(a.x(), b.x()); ++c) {
                const QPoint origin = originOf(QPoint(c, r));
                if (counted.contains(origin))
                    continue;
                counted.insert(origin);
                if (const std::optional<double> v = valueAt(origin))
                    values.append(*v);
            }
        }
    }

    // The cells from the formula's own cell towards an edge of the table.
    void collectDirection(const QString& direction, QList<double>& values) {
        // Any word other than ABOVE, BELOW and LEFT walks right; argument() passes only the four
        // direction words.
        const QPoint self = originOf(QPoint(m_grid.column, m_grid.row));
        int dr = 0, dc = 0;
        if (direction == QLatin1String("ABOVE"))
            dr = -1;
        else if (direction == QLatin1String("BELOW"))
            dr = 1;
        else if (direction == QLatin1String("LEFT"))
            dc = -1;
        else
            dc = 1;
        // Seeding counted with the formula's own origin skips the rest of a merged formula cell,
        // so a direction never raises SelfReference.
        QSet<QPoint> counted{self};
        for (int r = self.y() + dr, c = self.x() + dc;
             r >= 0 && c >= 0 && r < m_grid.rows && c < m_grid.columns; r += dr, c += dc) {
            const QPoint origin = originOf(QPoint(c, r));
            if (counted.contains(origin))
                continue;
            counted.insert(origin);
            if (const std::optional<double> v = valueAt(origin))
                values.append(*v);
        }
    }

    void argument(QList<double>& values) {
        skipSpace();
        const int start = m_at;
        if (isLetter(peek())) {
            const QString name = word();
            skipSpace();
            if (name == QLatin1String("ABOVE") || name == QLatin1String("BELOW") ||
                name == QLatin1String("LEFT") || name == QLatin1String("RIGHT")) {
                // A direction word followed by anything else, such as ABOVE+1, is not a direction;
                // it falls through to sum() and fails there as a cell name without digits.
                if (peek() == u',' || peek() == u')') {
                    collectDirection(name, values);
                    return;
                }
            }
            m_at = start;
            // A range is found by a trial scan: letters, digits, then a colon after optional
            // blanks. The position is reset either way, so cellReference() parses again from the
            // start.
            const bool range = skipCellName() && take(u':');
            m_at = start;
            if (range) {
                const QPoint from = cellReference();
                expect(u':');
                const QPoint to = cellReference();
                collectRange(from, to, values);
                return;
            }
        }
        // Anything else, a single cell or an expression such as A1*2, adds exactly one value, so
        // COUNT(A1) is 1 even when A1 holds no number.
        values.append(sum());
    }

    // True when letters and digits follow; moves past them.
    bool skipCellName() {
        const int start = m_at;
        while (isLetter(peek()))
            ++m_at;
        const int digits = m_at;
        while (isDigit(peek()))
            ++m_at;
        // digits > start requires at least one letter, and m_at > digits at least one digit.
        return m_at > digits && digits > start;
    }

    double function(const QString& name) {
        static const QStringList known{QStringLiteral("SUM"),   QStringLiteral("AVERAGE"),
                                       QStringLiteral("MIN"),   QStringLiteral("MAX"),
                                       QStringLiteral("COUNT"), QStringLiteral("PRODUCT")};
        // An unknown name followed by '(' is a Syntax error, not a cell reference.
        if (!known.contains(name))
            throw Failure{Error::Syntax};
        expect(u'(');
        // The call itself takes one depth level, so nested calls count towards kMaxDepth along
        // with brackets.
        Depth depth(this);
        QList<double> values;
        argument(values);
        while (take(u','))
            argument(values);
        expect(u')');
        if (name == QLatin1String("COUNT"))
            return double(values.size());
        if (name == QLatin1String("PRODUCT")) {
            // PRODUCT of no numbers gives 0 rather than the empty product 1, in line with the
            // other functions below.
            double product = values.isEmpty() ? 0 : 1;
            for (double v : values)
                product *= v;
            return product;
        }
        // Word processors give 0 for a sum, mean or extreme of no numbers.
        if (values.isEmpty())
            return 0;
        if (name == QLatin1String("MIN"))
            return *std::min_element(values.begin(), values.end());
        if (name == QLatin1String("MAX"))
            return *std::max_element(values.begin(), values.end());
        double total = 0;
        for (double v : values)
            total += v;
        // AVERAGE divides by the count of numbers found, so skipped cells do not lower the mean:
        // 2, 4 and a text cell give 3.
        return name == QLatin1String("SUM") ? total : total / values.size();
    }

    struct Depth {
        // Built on entry to each nested level and destroyed on every exit, including when a
        // Failure unwinds the stack, so m_depth always matches the current nesting.
        explicit Depth(Parser* p) : parser(p) {
            if (++parser->m_depth > kMaxDepth)
                throw Failure{Error::Syntax};
        }
        ~Depth() { --parser->m_depth; }
        Parser* parser;
    };

    const QString& m_text;
    const FormulaGrid& m_grid;
    int m_at = 0;
    int m_depth = 0;
    QSet<QPoint> m_seen;
    QList<QPoint> m_referenced;
};

QString normalised(const QString& formula) {
    // Full-width letters, digits and brackets as typed with a Chinese input
    // method become their ordinary forms; × ÷ − stay as they are.
    return formula.normalized(QString::NormalizationForm_KC);
}

} // namespace

// Example: size 4, at 1, count 2 gives [0, 3, 4, 5]; indices before at stay, and the rest move up
// by count.
QList<int> FormulaShift::inserted(int size, int at, int count) {
    QList<int> moved;
    for (int k = 0; k < size; ++k)
        moved.append(k < at ? k : k + count);
    return moved;
}

// Example: size 5, at 1, count 2 gives [0, -1, -1, 1, 2].
QList<int> FormulaShift::removed(int size, int at, int count) {
    QList<int> moved;
    for (int k = 0; k < size; ++k)
        moved.append(k < at ? k : (k < at + count ? -1 : k - count));
    return moved;
}

// Every index moves by the same amount: size 3, by 2 gives [2, 3, 4].
QList<int> FormulaShift::offset(int size, int by) {
    QList<int> moved;
    for (int k = 0; k < size; ++k)
        moved.append(k + by);
    return moved;
}

namespace {

// A cell name at `at`: letters (at most three) then digits, standing alone.
// Its end and position (QPoint(column, row)) on success.
bool readCellName(const QString& text, int at, int* end, QPoint* cell) {
    // A name right after a letter or digit belongs to a longer word, like the "B2" inside "AB2",
    // and is not read on its own.
    if (at > 0 && (isLetter(text.at(at - 1)) || isDigit(text.at(at - 1))))
        return false;
    int k = at;
    while (k < text.size() && isLetter(text.at(k)))
        ++k;
    const int letters = k - at;
    const int digitsStart = k;
    while (k < text.size() && isDigit(text.at(k)))
        ++k;
    const int digits = k - digitsStart;
    if (letters == 0 || letters > 3 || digits == 0 || digits > 6)
        return false;
    // A following letter, '(' or '.' marks a longer word, a function call or a decimal, so "SUM("
    // and "A1.5" are copied unchanged.
    if (k < text.size() && (isLetter(text.at(k)) || text.at(k) == u'(' || text.at(k) == u'.'))
        return false;
    int column = 0;
    for (int j = at; j < digitsStart; ++j)
        column = column * 26 + (text.at(j).toUpper().unicode() - u'A' + 1);
    *cell = QPoint(column - 1, text.mid(digitsStart, digits).toInt() - 1);
    *end = k;
    return true;
}

int moved(const QList<int>& map, int index) {
    return index < map.size() ? map.at(index) : index;
}

// The first (or last) index of from..to that remains, moved; -1 when none.
int remaining(const QList<int>& map, int from, int to, bool first) {
    // Scanning from one end of the span finds the nearest surviving index. Example: rows 1..3
    // under removed(5, 1, 2) = [0, -1, -1, 1, 2] give 1 from both ends, so A2:A4 shrinks to A2:A2.
    for (int k = first ? from : to; first ? k <= to : k >= from; k += first ? 1 : -1)
        if (moved(map, k) >= 0)
            return moved(map, k);
    return -1;
}

} // namespace

QString TableFormula::shifted(const QString& formula, const FormulaShift& shift) {
    // The output is built from the normalised text, so full-width characters come back in their
    // ordinary forms even where no cell name moved.
    const QString text = normalised(formula);
    QString out;
    int at = 0;
    while (at < text.size()) {
        int end = 0;
        QPoint from;
        if (!readCellName(text, at, &end, &from)) {
            out.append(text.at(at++));
            continue;
        }
        // A range: "A1:B3", blanks allowed around the colon.
        int colon = end;
        while (colon < text.size() && text.at(colon).isSpace())
            ++colon;
        int second = colon + 1;
        while (second < text.size() && text.at(second).isSpace())
            ++second;
        int rangeEnd = 0;
        QPoint to;
        if (colon < text.size() && text.at(colon) == u':' && second < text.size() &&
            readCellName(text, second, &rangeEnd, &to)) {
            // The corners are sorted, so B3:A1 is treated like A1:B3, and the rewritten range is
            // always written top-left first.
            const int top = std::min(from.y(), to.y()), bottom = std::max(from.y(), to.y());
            const int left = std::min(from.x(), to.x()), right = std::max(from.x(), to.x());
            const int newTop = remaining(shift.rows, top, bottom, true);
            const int newBottom = remaining(shift.rows, top, bottom, false);
            const int newLeft = remaining(shift.columns, left, right, true);
            const int newRight = remaining(shift.columns, left, right, false);
            // If any row of the span survives, a bottom one does too, and likewise for columns, so
            // testing top and left is enough.
            if (newTop < 0 || newLeft < 0)
                out.append(QStringLiteral("#REF!"));
            else
                out.append(cellName(newTop, newLeft) + u':' + cellName(newBottom, newRight));
            at = rangeEnd;
            continue;
        }
        // A single name becomes #REF! when either its row or its column was taken away.
        const int row = moved(shift.rows, from.y());
        const int column = moved(shift.columns, from.x());
        out.append(row < 0 || column < 0 ? QStringLiteral("#REF!") : cellName(row, column));
        at = end;
    }
    return out;
}

QString TableFormula::pinnedDirection(const QString& formula, const QString& direction,
                                      const QString& replacement) {
    const QString text = normalised(formula);
    QString out;
    int at = 0;
    while (at < text.size()) {
        // Only whole words are compared: a run of letters and digits that starts with a letter not
        // following another letter or digit. So "ABOVE" matches, but "XABOVE" and "ABOVE2" do not.
        if (!isLetter(text.at(at)) || (at > 0 && (isLetter(text.at(at - 1)) || isDigit(text.at(at - 1))))) {
            out.append(text.at(at++));
            continue;
        }
        int end = at;
        while (end < text.size() && (isLetter(text.at(end)) || isDigit(text.at(end))))
            ++end;
        const QString word = text.mid(at, end - at);
        out.append(word.compare(direction, Qt::CaseInsensitive) == 0 ? replacement : word);
        at = end;
    }
    return out;
}

TableFormula::Result TableFormula::evaluate(const QString& formula, const FormulaGrid& grid) {
    // The length check runs on the raw text, before normalisation can change its size; a blank
    // formula counts as a Syntax error.
    if (formula.size() > maxLength || formula.trimmed().isEmpty())
        return {0, Error::Syntax};
    const QString text = normalised(formula);
    Parser parser(text, grid);
    try {
        const double value = parser.formula();
        // A result that overflows to infinity, as in 1e308*10, is reported as DivideByZero.
        if (!std::isfinite(value))
            return {0, Error::DivideByZero};
        return {value, Error::None};
    } catch (const Failure& failure) {
        return {0, failure.error};
    }
}

std::optional<QList<QPoint>> TableFormula::references(const QString& formula, const FormulaGrid& grid) {
    if (formula.size() > maxLength)
        return std::nullopt;
    const QString text = normalised(formula);
    // Values do not matter here, and a division by zero must not hide what
    // the formula reads.
    FormulaGrid shape = grid;
    // Every cell reads as 1, so no divisor taken from a cell can be zero, and cell values never
    // end the walk early.
    shape.value = [](int, int) { return std::optional<double>(1); };
    Parser parser(text, shape);
    try {
        parser.formula();
    } catch (const Failure& failure) {
        // Only DivideByZero, which only a literal zero divisor can raise now, still returns the
        // cells gathered up to that point; every other failure gives nothing.
        if (failure.error != Error::DivideByZero)
            return std::nullopt;
    }
    return parser.referenced();
}

QString TableFormula::cellName(int row, int column) {
    QString letters;
    // Bijective base 26 from the last letter: column 27 gives c = 28, so (28-1)%26 = 1 gives 'B';
    // then c = 27/26 = 1 gives 'A', making "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

QString TableFormula::numberText(double value) {
    // 13 significant digits hide the binary noise of sums like 0.1 + 0.2.
    if (value == 0)
        value = 0; // no "-0"
    // Very large or very small values switch to exponent form.
    return QString::number(value, 'g', 13);
}

} // namespace yz::editor
