/*
 * Holds the fixed list of the colour menu and turns its Windows colour values back into QColor.
 */
#include "background_colours.h"

namespace yz::appearance {

const QList<BackgroundColours::Colour>& BackgroundColours::all() {
    static const QList<Colour> colours{
        {QStringLiteral("白色"), 16777215u}, {QStringLiteral("黑色"), 0u},
        {QStringLiteral("红色"), 255u},      {QStringLiteral("绿色"), 65280u},
        {QStringLiteral("蓝色"), 16711680u}, {QStringLiteral("青色"), 8445952u},
        {QStringLiteral("灰色"), 8421504u},  {QStringLiteral("紫色"), 16711824u},
    };
    return colours;
}

QColor BackgroundColours::toColor(quint32 value) {
    // Red comes from the lowest byte and blue from the third; the list's 255 gives QColor(255, 0,
    // 0), and 16711680 gives (0, 0, 255).
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace yz::appearance
