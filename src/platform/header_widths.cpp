#include "header_widths.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <cmath>

namespace yz {

namespace {
// A CJK character of the usual 9-point text at 96 dots per inch: the widths
// the windows name were chosen for it.
constexpr double kUsualCharacterWidth = 12.0;
} // namespace

double HeaderWidths::scaleOf(const QHeaderView* header) {
    const int character = header->fontMetrics().horizontalAdvance(QStringLiteral("中"));
    return std::max(1.0, character / kUsualCharacterWidth);
}

void HeaderWidths::set(QHeaderView* header, int section, int usualWidth) {
    const int grown = int(std::lround(usualWidth * scaleOf(header)));
    header->resizeSection(section, std::max(grown, header->sectionSizeHint(section)));
}

} // namespace yz
