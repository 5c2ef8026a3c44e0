/*
 * Computes, entirely in the constructor, where each part of a chart goes inside a given rectangle.
 * The constructor sizes the font from the rectangle's height, reserves a title strip and hands the
 * rest to the pie layout or the axes layout. With no values it only sets a note. The axes layout
 * picks a round step, derives the axis bounds and ticks from it, and then maps values to positions
 * through yFor, which needs those bounds set first.
 */
#include "editor/objects/chart_layout.h"

#include "editor/editor_document.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QtMath>
#include <cmath>

namespace yz::editor {

namespace {

// 1, 2 or 5 times a power of ten, at least `rough`.
double niceStep(double rough) {
    if (!(rough > 0) || !std::isfinite(rough))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        // The tolerance stops a rough step that equals a nice value up to rounding, such as 0.2
        // from 1/5, from jumping to the next factor.
        if (factor * power >= rough * (1 - 1e-9))
            return factor * power;
    }
    return 10 * power;
}

} // namespace

ChartLayout::ChartLayout(const ChartData& data, const QRectF& rect) {
    const qreal textHeight = std::clamp(rect.height() * 0.06, 7.0, 16.0);
    m_font = EditorDocument::defaultFont();
    m_font.setPixelSize(std::max(1, int(textHeight)));
    QRectF area = rect.adjusted(4, 4, -4, -4);
    if (!data.title.isEmpty()) {
        m_titleRect = QRectF(area.left(), area.top(), area.width(), textHeight * 1.6);
        area.setTop(m_titleRect.bottom());
    }
    if (data.values.isEmpty()) {
        m_note = QStringLiteral("无数据");
        return;
    }
    if (data.kind == ChartData::Kind::Pie)
        layOutPie(data, area);
    else
        layOutAxes(data, area);
}

void ChartLayout::layOutAxes(const ChartData& data, const QRectF& area) {
    // Both bounds start at 0, so the axis always includes zero. {3,5,2,6} gives step niceStep(1.2)
    // = 2, an axis from 0 to 6 and ticks 0, 2, 4, 6. {-3, 5} gives step 2 and an axis from -4 to
    // 6.
    double low = 0, high = 0;
    for (const double value : data.values) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    if (high - low <= 0)
        high = low + 1; // all zero: still an axis to read
    const double step = niceStep((high - low) / 5);
    m_axisMin = std::floor(low / step) * step;
    m_axisMax = std::ceil(high / step) * step;
    if (m_axisMax <= m_axisMin)
        m_axisMax = m_axisMin + step;
    for (int i = 0; i <= 50; ++i) {
        const double tick = m_axisMin + i * step;
        if (tick > m_axisMax + step * 1e-9)
            break;
        // Snaps a tick that lands near zero through rounding, as -0.6 + 3 * 0.2 can, to exactly 0
        // so that its text reads 0.
        m_ticks << (std::abs(tick) < step * 1e-9 ? 0.0 : tick);
    }

    const QFontMetricsF metrics(m_font);
    qreal axisWidth = 0;
    for (const double tick : std::as_const(m_ticks))
        axisWidth = std::max(axisWidth, metrics.horizontalAdvance(tickText(tick)));
    const qreal lineHeight = metrics.height();
    // The bottom margin equals the label row's height plus its 2-pixel gap below the plot, and the
    // left margin fits the widest tick text.
    m_plot = area.adjusted(axisWidth + 8, lineHeight / 2, -lineHeight / 2, -(lineHeight * 1.4 + 2));
    if (m_plot.width() < 1 || m_plot.height() < 1)
        m_plot = QRectF(area.center(), QSizeF(1, 1));

    const int count = int(data.values.size());
    const qreal slot = m_plot.width() / count;
    const qreal zero = yFor(0);
    for (int i = 0; i < count; ++i) {
        const qreal y = yFor(data.values.at(i));
        // Each bar fills the middle 60% of its slot and runs between the value and the zero line,
        // so negative bars hang below that line.
        m_bars << QRectF(QPointF(m_plot.left() + slot * (i + 0.2), std::min(y, zero)),
                         QPointF(m_plot.left() + slot * (i + 0.8), std::max(y, zero)));
        m_points << QPointF(m_plot.left() + slot * (i + 0.5), y);
        m_labelRects << QRectF(m_plot.left() + slot * i, m_plot.bottom() + 2, slot, lineHeight * 1.4);
    }
}

void ChartLayout::layOutPie(const ChartData& data, const QRectF& area) {
    double total = 0;
    for (const double value : data.values) {
        if (value > 0)
            total += value;
    }
    if (!(total > 0)) {
        m_note = QStringLiteral("没有可画成饼图的正数");
        return;
    }
    // Room around the circle for the labels outside it.
    const qreal side = std::max<qreal>(1, std::min(area.width() * 0.6, area.height() * 0.75));
    m_pieRect = QRectF(0, 0, side, side);
    m_pieRect.moveCenter(area.center());
    double start = 90; // twelve o'clock
    for (int row = 0; row < data.values.size(); ++row) {
        const double value = data.values.at(row);
        if (!(value > 0))
            continue; // nothing to show of a share that is not there
        Slice slice;
        slice.row = row;
        slice.fraction = value / total;
        slice.startDegrees = start;
        // With {3,5,2,6} the total is 16. The first slice has fraction 0.1875 and spans -67.5
        // degrees from 90, and its label sits at 56.25 degrees.
        slice.spanDegrees = -360.0 * slice.fraction;
        const double middle = qDegreesToRadians(start + slice.spanDegrees / 2);
        const qreal radius = side / 2 * 1.22;
        // The sine is negated because Qt angles turn counter-clockwise while screen y grows
        // downwards.
        slice.labelAnchor =
            m_pieRect.center() + QPointF(radius * std::cos(middle), -radius * std::sin(middle));
        start += slice.spanDegrees;
        m_slices << slice;
    }
}

qreal ChartLayout::yFor(double value) const {
    const double span = m_axisMax - m_axisMin;
    return m_plot.bottom() - (value - m_axisMin) / span * m_plot.height();
}

QString ChartLayout::tickText(double value) {
    return QLocale::c().toString(value, 'g', 12);
}

QString ChartLayout::percentText(double fraction) {
    return QLocale::c().toString(fraction * 100, 'f', 1) + QLatin1Char('%');
}

} // namespace yz::editor
