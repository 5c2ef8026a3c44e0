#pragma once

#include "editor/objects/chart_data.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>

namespace yz::editor {

// Where everything of a chart goes inside its rectangle: title, plot area,
// the value axis with round tick values, bars or line points, pie slices and
// the places of their labels. ChartPainter draws what this computes.
//
// Bad data has a defined look: no rows, or a pie without a positive value,
// leave only a note in the middle; bars and lines with negative values hang
// below a zero line; all zeros give an axis from 0 to 1 with flat bars.
class ChartLayout {
public:
    struct Slice {
        int row = 0;
        double startDegrees = 0; // Qt's angles: counter-clockwise from three o'clock
        double spanDegrees = 0;  // negative: the slices run clockwise from twelve
        double fraction = 0;
        QPointF labelAnchor; // where its label is centred
    };

    ChartLayout(const ChartData& data, const QRectF& rect);

    const QFont& font() const { return m_font; }
    QRectF titleRect() const { return m_titleRect; }
    QRectF plotRect() const { return m_plot; }
    // Empty when there is a chart to draw.
    QString note() const { return m_note; }

    // Bars and lines.
    double axisMinimum() const { return m_axisMin; }
    double axisMaximum() const { return m_axisMax; }
    QList<double> ticks() const { return m_ticks; }
    qreal yFor(double value) const;
    QList<QRectF> bars() const { return m_bars; }
    QList<QPointF> points() const { return m_points; }
    QList<QRectF> labelRects() const { return m_labelRects; }

    // Pie.
    QRectF pieRect() const { return m_pieRect; }
    QList<Slice> slices() const { return m_slices; }

    static QString tickText(double value);
    static QString percentText(double fraction);

private:
    void layOutAxes(const ChartData& data, const QRectF& area);
    void layOutPie(const ChartData& data, const QRectF& area);

    QFont m_font;
    QRectF m_titleRect;
    QRectF m_plot;
    QString m_note;
    double m_axisMin = 0;
    double m_axisMax = 1;
    QList<double> m_ticks;
    QList<QRectF> m_bars;
    QList<QPointF> m_points;
    QList<QRectF> m_labelRects;
    QRectF m_pieRect;
    QList<Slice> m_slices;
};

} // namespace yz::editor
