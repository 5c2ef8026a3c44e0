/*
 * Wraps NumberText to read and write cell texts, and adds two-decimal rounding and the tax bands
 * on doubles; applyTax rounds its tax through roundTwoDecimals.
 */
#include "settlement_math.h"

#include "platform/number_text.h"

#include <cmath>

namespace yz::royalty {

namespace {
// Amounts that differ from a threshold by less than this count as equal to it.
constexpr double kTolerance = 0.0000001;
constexpr double kNudge = 0.000000000001;
} // namespace

double SettlementMath::readCellInteger(const QString& text) {
    return static_cast<double>(NumberText::readWhole(text));
}

double SettlementMath::roundTwoDecimals(double value) {
    if (value == 0.0)
        return value;
    // Rounding the magnitude sends halves away from zero: -3.456 scales to 345.6, whole 345 rises
    // to 346, and the result is -3.46.
    const double scaled = std::fabs(value) * 100.0 + kNudge;
    double whole = 0.0;
    const double fraction = std::modf(scaled, &whole);
    if (fraction >= 0.5)
        whole += 1.0;
    const double magnitude = whole / 100.0;
    return value < 0 ? -magnitude : magnitude;
}

SettlementMath::Taxed SettlementMath::applyTax(double preTax) {
    double tax = 0.0;
    // Thanks to the tolerance, exactly 4000 still falls in the 14% band: (4000 − 800) × 0.14 =
    // 448. At 5000 the tax is 5000 × 0.112 = 560, leaving 4440.
    if (preTax - 800.0 <= kTolerance)
        tax = 0.0;
    else if (preTax - 4000.0 <= kTolerance)
        tax = roundTwoDecimals((preTax - 800.0) * 0.14);
    else
        tax = roundTwoDecimals(preTax * 0.112);
    return {tax, tax == 0.0 ? preTax : preTax - tax};
}

QString SettlementMath::moneyText(double value) {
    return NumberText::writeReal(value);
}

} // namespace yz::royalty
