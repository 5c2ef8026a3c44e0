#pragma once

#include <QString>

namespace yz::royalty {

// The arithmetic of one settlement: how a cell becomes a number, how money is
// rounded and written, and the royalty tax rule.
class SettlementMath {
public:
    struct Taxed {
        double tax;
        double afterTax;
    };

    // Full-width forms folded, then the leading decimal integer ("8.5" reads
    // 8, "21万" reads 21, an empty cell 0), used as a double.
    static double readCellInteger(const QString& text);

    // Half away from zero on two decimals; the 1e-12 nudge lifts values such
    // as 2.675, stored just below their decimal text, to the side the author
    // expects.
    static double roundTwoDecimals(double value);

    // 0 up to 800 yuan, 14% of what lies above 800 up to 4000, 11.2% of the
    // whole above 4000; the tax is rounded to two decimals, the rest is not.
    static Taxed applyTax(double preTax);

    // "%.13g": 448, 705.6, 0.3999999999996, -30.
    static QString moneyText(double value);
};

} // namespace yz::royalty
