#pragma once

#include "editor/objects/chart_data.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace yz::editor {

// Draws a chart object from its data with QPainter: bars or a line over a
// value axis with the labels under it, or a pie with a label and a share
// beside every slice.
class ChartPainter {
public:
    static void paint(QPainter* painter, const ChartData& data, const QRectF& rect);
    // The colour of row `row`'s bar or slice (the line uses the first).
    static QColor colour(int row);
};

} // namespace yz::editor
