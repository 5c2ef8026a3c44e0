#pragma once

#include <QString>

namespace yz {

// Reading and writing numbers in texts the way every part of the program does.
class NumberText {
public:
    // Full-width forms of ASCII characters (U+FF01..U+FF5E) become ASCII, the
    // ideographic space U+3000 becomes a blank.
    static QString foldFullWidth(const QString& text);

    // The leading decimal integer after optional blanks and a sign; 0 when the
    // text does not begin so. Values beyond the range of qint64 saturate.
    static qint64 readWhole(const QString& text);

    // The leading decimal floating-point number after optional blanks; 0 when none.
    static double readReal(const QString& text);

    static QString writeWhole(qint64 value);
    // "%.13g", as C's printf writes it.
    static QString writeReal(double value);
};

} // namespace yz
