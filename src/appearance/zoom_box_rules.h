#pragma once

#include <QString>

namespace yz::appearance {

// How the zoom window reads what the author typed into its box.
class ZoomBoxRules {
public:
    static constexpr int minimum = 10;
    static constexpr int maximum = 400;

    // The box text after clamping: "10" for a number below 10, "400" for one
    // above 400 (within 0.0000001), otherwise the text unchanged. Full-width
    // characters count as their ASCII forms; a text that is no number reads 0.
    static QString clamped(const QString& text);

    // The slider position for the (clamped) text: the number truncated
    // toward zero.
    static int sliderPosition(const QString& clampedText);
};

} // namespace yz::appearance
