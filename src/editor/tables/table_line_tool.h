#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

class QTextDocument;
class QTextTable;

namespace yz::editor {

// Drawing and erasing the lines of table cells, edge by edge, in the text's
// own coordinates (the page view maps the mouse into them). A drawn edge is
// a solid black border of that cell's side; an erased one is a border with
// no style, which hides the table's grid line there. The neighbouring
// cell's facing side changes with it, since adjoining borders are drawn as
// one line.
class TableLineTool {
public:
    enum class Side { Top, Bottom, Left, Right };
    enum class Line { Unset, Drawn, Erased };

    struct Edge {
        QTextTable* table = nullptr;
        int row = 0;
        int column = 0;
        Side side = Side::Top;
    };

    // The cell's box from border to border, in the text's coordinates.
    static QRectF cellRect(QTextTable* table, int row, int column);
    // The innermost table whose box, widened by `tolerance`, holds the point.
    static QTextTable* tableAt(QTextDocument* text, const QPointF& point, qreal tolerance);

    // The edge nearest the point, when one lies within `tolerance`.
    static std::optional<Edge> edgeAt(QTextDocument* text, const QPointF& point, qreal tolerance);
    // The edges along a drag: the grid line nearest the drag (within
    // `tolerance`), across each cell the drag covers at least half of or
    // stays inside. Mostly sideways drags follow a horizontal line, the
    // others a vertical one.
    static QList<Edge> edgesAlong(QTextDocument* text, const QPointF& from, const QPointF& to,
                                  qreal tolerance);

    // Draws or erases the edges, in one edit block. False when there were
    // none.
    static bool setLines(const QList<Edge>& edges, bool drawn);
    static Line line(QTextTable* table, int row, int column, Side side);
    // One side of one cell only, as a file stored it.
    static void setLine(QTextTable* table, int row, int column, Side side, bool drawn);

    // The two mouse gestures; a drag shorter than `tolerance` draws the
    // edge under its end.
    static bool draw(QTextDocument* text, const QPointF& from, const QPointF& to, qreal tolerance);
    static bool erase(QTextDocument* text, const QPointF& point, qreal tolerance);
};

} // namespace yz::editor
