/*
 * Turns the zoom box text into a clamped text and an integer slider position.
 */
#include "zoom_box_rules.h"

#include "platform/number_text.h"

#include <cmath>

namespace yz::appearance {

QString ZoomBoxRules::clamped(const QString& text) {
    const double number = NumberText::readReal(text);
    if (number - minimum < -0.0000001)
        return QString::number(minimum);
    // A value only slightly above the maximum is kept as typed: "400.00000001" stays, while "9.5"
    // becomes "10".
    if (number - maximum > 0.0000001)
        return QString::number(maximum);
    return text;
}

int ZoomBoxRules::sliderPosition(const QString& clampedText) {
    return int(std::trunc(NumberText::readReal(clampedText)));
}

} // namespace yz::appearance
