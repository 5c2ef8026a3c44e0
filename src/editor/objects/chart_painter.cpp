/*
 * Draws a chart by building a ChartLayout for the target rectangle and painting what it computed.
 * First come a white framed background and a bold title. Then it draws the layout's note, or a pie
 * with slice labels, or tick lines and texts with labels under the slots, bars or a line, and the
 * axis and zero lines on top. The painter's state is saved and restored around all of it, so
 * callers keep their pen, brush, font and clip.
 */
#include "editor/objects/chart_painter.h"

#include "editor/objects/chart_layout.h"

#include <QFontMetricsF>
#include <QPainter>

namespace yz::editor {

namespace {

void paintAxes(QPainter* painter, const ChartData& data, const ChartLayout& layout) {
    const QRectF plot = layout.plotRect();
    const QFontMetricsF metrics(layout.font());
    painter->setBrush(Qt::NoBrush);
    for (const double tick : layout.ticks()) {
        const qreal y = layout.yFor(tick);
        painter->setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 0.8));
        painter->drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter->setPen(Qt::black);
        const QString text = ChartLayout::tickText(tick);
        // The text's rectangle ends 4 pixels left of the plot, inside the space the layout kept
        // for the widest tick.
        painter->drawText(QRectF(plot.left() - 4 - metrics.horizontalAdvance(text) - 2,
                                 y - metrics.height() / 2, metrics.horizontalAdvance(text) + 2,
                                 metrics.height()),
                          Qt::AlignRight | Qt::AlignVCenter, text);
    }
    const QList<QRectF> labels = layout.labelRects();
    for (int i = 0; i < labels.size(); ++i) {
        // Labels wider than their slot are cut with an ellipsis; a missing label reads as empty.
        const QString text = metrics.elidedText(data.labels.value(i), Qt::ElideRight, labels.at(i).width());
        painter->drawText(labels.at(i), Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

void paintBars(QPainter* painter, const ChartLayout& layout) {
    const QList<QRectF> bars = layout.bars();
    painter->setPen(Qt::NoPen);
    for (int i = 0; i < bars.size(); ++i)
        painter->fillRect(bars.at(i), ChartPainter::colour(i));
}

void paintLine(QPainter* painter, const ChartLayout& layout) {
    const QList<QPointF> points = layout.points();
    painter->setPen(QPen(ChartPainter::colour(0), 2));
    // Points come in row order, so the line runs left to right across the slots.
    painter->drawPolyline(points.data(), int(points.size()));
    painter->setBrush(ChartPainter::colour(0));
    for (const QPointF& point : points)
        painter->drawEllipse(point, 3, 3);
}

void paintPie(QPainter* painter, const ChartData& data, const ChartLayout& layout) {
    const QFontMetricsF metrics(layout.font());
    painter->setPen(QPen(Qt::white, 1));
    for (const ChartLayout::Slice& slice : layout.slices()) {
        painter->setBrush(ChartPainter::colour(slice.row));
        // drawPie takes sixteenths of a degree, so -67.5 degrees becomes -1080.
        painter->drawPie(layout.pieRect(), qRound(slice.startDegrees * 16), qRound(slice.spanDegrees * 16));
    }
    painter->setPen(Qt::black);
    for (const ChartLayout::Slice& slice : layout.slices()) {
        const QString text =
            data.labels.value(slice.row) + QLatin1Char(' ') + ChartLayout::percentText(slice.fraction);
        const qreal width = metrics.horizontalAdvance(text) + 2;
        painter->drawText(QRectF(slice.labelAnchor.x() - width / 2,
                                 slice.labelAnchor.y() - metrics.height() / 2, width, metrics.height()),
                          Qt::AlignCenter, text);
    }
}

} // namespace

QColor ChartPainter::colour(int row) {
    static const QColor colours[] = {QColor(0x3A, 0x6E, 0xA5), QColor(0xE0, 0x7B, 0x24),
                                     QColor(0x4C, 0xA1, 0x4C), QColor(0xC8, 0x3E, 0x3E),
                                     QColor(0x8E, 0x6B, 0xB8), QColor(0x8C, 0x56, 0x4B),
                                     QColor(0xD4, 0x7F, 0xB8), QColor(0x7F, 0x7F, 0x7F)};
    // Eight colours repeat: row 9 gets the same colour as row 1.
    return colours[std::abs(row) % 8];
}

void ChartPainter::paint(QPainter* painter, const ChartData& data, const QRectF& rect) {
    painter->save();
    // The clip keeps slice labels, which the layout places outside the circle, from drawing beyond
    // the chart's rectangle.
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::white);
    painter->drawRect(rect);
    const ChartLayout layout(data, rect);
    painter->setFont(layout.font());
    if (!data.title.isEmpty()) {
        QFont bold = layout.font();
        bold.setBold(true);
        painter->setFont(bold);
        painter->drawText(layout.titleRect(), Qt::AlignCenter, data.title);
        painter->setFont(layout.font());
    }
    if (!layout.note().isEmpty()) {
        painter->setPen(QColor(0x80, 0x80, 0x80));
        // The note is centred in the whole rectangle in grey, in place of any chart.
        painter->drawText(rect, Qt::AlignCenter, layout.note());
    } else if (data.kind == ChartData::Kind::Pie) {
        paintPie(painter, data, layout);
    } else {
        paintAxes(painter, data, layout);
        if (data.kind == ChartData::Kind::Bars)
            paintBars(painter, layout);
        else
            paintLine(painter, layout);
        // The axes over the bars, with the zero line where the bars start.
        const QRectF plot = layout.plotRect();
        painter->setPen(QPen(Qt::black, 1));
        painter->drawLine(plot.topLeft(), plot.bottomLeft());
        // For all-positive values the zero line lies on the plot's bottom; with negative values it
        // crosses the plot where the bars start.
        const qreal zero = layout.yFor(0);
        painter->drawLine(QPointF(plot.left(), zero), QPointF(plot.right(), zero));
    }
    painter->restore();
}

} // namespace yz::editor
