/*
 * Finds table edges from points in the text's coordinates and changes the borders of the cells on
 * each side of them. gridOf rebuilds the table's line positions from the laid-out blocks of its
 * cells and from its frame; cellBox turns a cell's row, column and spans into a rectangle on that
 * grid. edgeAt picks the cell side nearest a point, edgesAlong the cell sides along the grid line
 * a drag follows. setLines writes those sides, and the facing sides of the neighbours across them,
 * in one edit block.
 */
#include "editor/tables/table_line_tool.h"

#include "editor/tables/table_formulas.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cmath>

namespace yz::editor {

namespace {

using Side = TableLineTool::Side;

// The grid of a laid-out table: where each row and column starts, and
// where the last ones end.
struct Grid {
    // x[c] is where column c's left line lies, and x[columns] is the table's right line; y works
    // the same way by rows.
    QList<qreal> x; // columns + 1 lines
    QList<qreal> y; // rows + 1 lines
};

QRectF contentRect(QTextDocument* text, const QTextTableCell& cell) {
    QAbstractTextDocumentLayout* layout = text->documentLayout();
    QRectF rect;
    // Unites the layout rectangles of each block from the cell's first position through its last;
    // an empty cell still has its one block.
    for (QTextBlock block = text->findBlock(cell.firstPosition());
         block.isValid() && block.position() <= cell.lastPosition(); block = block.next())
        rect |= layout->blockBoundingRect(block);
    return rect;
}

Grid gridOf(QTextTable* table) {
    QTextDocument* text = table->document();
    const QTextTableFormat format = table->format();
    // From the text to the grid line: the cell's padding and half a line.
    const qreal inset = format.cellPadding() + format.border() / 2;
    const QRectF frame = text->documentLayout()->frameBoundingRect(table);
    const int rows = table->rows(), columns = table->columns();
    Grid grid;
    // NaN marks a line that no cell has set yet.
    grid.x = QList<qreal>(columns + 1, qQNaN());
    grid.y = QList<qreal>(rows + 1, qQNaN());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // Only a cell's top-left anchor counts, so a merged cell sets only the lines of its
            // first row and column.
            if (cell.row() != r || cell.column() != c)
                continue;
            const QRectF content = contentRect(text, cell);
            // The leftmost of the cells starting in that column sets its line, and the topmost of
            // those starting in that row sets the row's.
            if (std::isnan(grid.x[c]) || content.left() - inset < grid.x[c])
                grid.x[c] = content.left() - inset;
            if (std::isnan(grid.y[r]) || content.top() - inset < grid.y[r])
                grid.y[r] = content.top() - inset;
        }
    }
    // No cell starts at the closing lines, so they come from the frame, half a border in from its
    // edge.
    grid.x[columns] = frame.right() - format.border() / 2;
    grid.y[rows] = frame.bottom() - format.border() / 2;
    // A row or column covered entirely by merged cells has no line of its
    // own: it takes the one before.
    for (int c = 0; c < columns; ++c) {
        // Example: if every row merges columns 0 to 2, x[1] and x[2] stay NaN and both take x[0],
        // so those lines coincide.
        if (std::isnan(grid.x[c]))
            grid.x[c] = c > 0 ? grid.x[c - 1] : frame.left();
    }
    for (int r = 0; r < rows; ++r) {
        if (std::isnan(grid.y[r]))
            grid.y[r] = r > 0 ? grid.y[r - 1] : frame.top();
    }
    return grid;
}

QRectF cellBox(const Grid& grid, const QTextTableCell& cell) {
    // Spans index past the cell's own lines: a cell at column 1 spanning 2 runs from x[1] to x[3],
    // and column + span never exceeds columns, so the index stays in the grid.
    return QRectF(QPointF(grid.x[cell.column()], grid.y[cell.row()]),
                  QPointF(grid.x[cell.column() + cell.columnSpan()], grid.y[cell.row() + cell.rowSpan()]));
}

template <typename F> void forEachCell(QTextTable* table, F visit) {
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt gives the covering cell for every position a merge spans; comparing its
            // anchor visits each cell once.
            if (cell.row() == r && cell.column() == c)
                visit(cell);
        }
    }
}

// The cells across the given side of `cell`, each once.
QList<QTextTableCell> neighbours(QTextTable* table, const QTextTableCell& cell, Side side) {
    QList<QTextTableCell> found;
    const auto add = [&](int r, int c) {
        // Positions outside the table are skipped, so a side on the table's outer edge has no
        // neighbours.
        if (r < 0 || c < 0 || r >= table->rows() || c >= table->columns())
            return;
        const QTextTableCell other = table->cellAt(r, c);
        // A merged neighbour met at several positions is added only once.
        if (other.isValid() && !found.contains(other))
            found.append(other);
    };
    // One step per row or column the side runs along: a cell spanning 2 columns checks 2 positions
    // above or below.
    for (int i = 0; i < (side == Side::Top || side == Side::Bottom ? cell.columnSpan() : cell.rowSpan());
         ++i) {
        switch (side) {
        case Side::Top:
            add(cell.row() - 1, cell.column() + i);
            break;
        case Side::Bottom:
            add(cell.row() + cell.rowSpan(), cell.column() + i);
            break;
        case Side::Left:
            add(cell.row() + i, cell.column() - 1);
            break;
        case Side::Right:
            add(cell.row() + i, cell.column() + cell.columnSpan());
            break;
        }
    }
    return found;
}

Side facing(Side side) {
    switch (side) {
    case Side::Top:
        return Side::Bottom;
    case Side::Bottom:
        return Side::Top;
    case Side::Left:
        return Side::Right;
    case Side::Right:
        break;
    }
    return Side::Left;
}

void setSide(QTextTableCell cell, Side side, bool drawn) {
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    // An erased side is width 0 with no style, which line() reads back as Erased; the brush is set
    // either way.
    const qreal width = drawn ? 1 : 0;
    const QTextFrameFormat::BorderStyle style =
        drawn ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None;
    const QBrush brush(Qt::black);
    switch (side) {
    case Side::Top:
        format.setTopBorder(width);
        format.setTopBorderStyle(style);
        format.setTopBorderBrush(brush);
        break;
    case Side::Bottom:
        format.setBottomBorder(width);
        format.setBottomBorderStyle(style);
        format.setBottomBorderBrush(brush);
        break;
    case Side::Left:
        format.setLeftBorder(width);
        format.setLeftBorderStyle(style);
        format.setLeftBorderBrush(brush);
        break;
    case Side::Right:
        format.setRightBorder(width);
        format.setRightBorderStyle(style);
        format.setRightBorderBrush(brush);
        break;
    }
    cell.setFormat(format);
}

qreal distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF ab = b - a;
    const qreal length = QPointF::dotProduct(ab, ab);
    // t is p projected onto the segment and clamped to its ends; a zero-length segment measures to
    // a. Example: p(5, 3) against a(0, 0)–b(10, 0) gives t = 0.5 and distance 3; p(12, 1) clamps
    // to t = 1 and gives √5.
    const qreal t = length > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0) : 0.0;
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

} // namespace

QRectF TableLineTool::cellRect(QTextTable* table, int row, int column) {
    if (row < 0 || column < 0 || row >= table->rows() || column >= table->columns())
        return {};
    // For a position inside a merge, cellAt gives the merged cell, so the box covers the whole
    // merge; out of range gives an empty rectangle.
    return cellBox(gridOf(table), table->cellAt(row, column));
}

QTextTable* TableLineTool::tableAt(QTextDocument* text, const QPointF& point, qreal tolerance) {
    const QList<QTextTable*> tables = TableFormulas::tables(text);
    // Inner tables come after the tables they sit in.
    for (auto it = tables.crbegin(); it != tables.crend(); ++it) {
        const QRectF box = text->documentLayout()->frameBoundingRect(*it);
        if (box.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point))
            return *it;
    }
    return nullptr;
}

std::optional<TableLineTool::Edge> TableLineTool::edgeAt(QTextDocument* text, const QPointF& point,
                                                         qreal tolerance) {
    QTextTable* table = tableAt(text, point, tolerance);
    if (!table)
        return std::nullopt;
    const Grid grid = gridOf(table);
    std::optional<Edge> best;
    // Starting at tolerance with a strict comparison, a side exactly tolerance away is not taken.
    qreal bestDistance = tolerance;
    forEachCell(table, [&](const QTextTableCell& cell) {
        const QRectF box = cellBox(grid, cell);
        const std::pair<Side, std::pair<QPointF, QPointF>> sides[] = {
            {Side::Top, {box.topLeft(), box.topRight()}},
            {Side::Bottom, {box.bottomLeft(), box.bottomRight()}},
            {Side::Left, {box.topLeft(), box.bottomLeft()}},
            {Side::Right, {box.topRight(), box.bottomRight()}},
        };
        for (const auto& [side, segment] : sides) {
            const qreal distance = distanceToSegment(point, segment.first, segment.second);
            // On a shared line the cell the point is in wins.
            const bool inside = box.contains(point);
            // Each shared line is measured from both cells at the same distance. Example: a point
            // 2 below the line between rows 0 and 1 meets row 0's Bottom first at 2; row 1's Top,
            // also 2, replaces it because the point lies inside row 1's box.
            if (distance < bestDistance || (distance == bestDistance && best && inside)) {
                bestDistance = distance;
                best = Edge{table, cell.row(), cell.column(), side};
            }
        }
    });
    return best;
}

QList<TableLineTool::Edge> TableLineTool::edgesAlong(QTextDocument* text, const QPointF& from,
                                                     const QPointF& to, qreal tolerance) {
    const QPointF middle = (from + to) / 2;
    QTextTable* table = tableAt(text, middle, tolerance);
    if (!table)
        return {};
    const Grid grid = gridOf(table);
    // Equal extents count as across, so a drag at 45 degrees follows a horizontal line.
    const bool across = std::abs(to.x() - from.x()) >= std::abs(to.y() - from.y());
    // The grid line nearest the drag.
    const QList<qreal>& lines = across ? grid.y : grid.x;
    const qreal at = across ? middle.y() : middle.x();
    int nearest = -1;
    // Only lines within tolerance of the drag's middle count; on equal distances the lower index
    // stays.
    for (int i = 0; i < lines.size(); ++i) {
        if (std::abs(lines[i] - at) <= tolerance &&
            (nearest < 0 || std::abs(lines[i] - at) < std::abs(lines[nearest] - at)))
            nearest = i;
    }
    if (nearest < 0)
        return {};
    const qreal low = std::min(across ? from.x() : from.y(), across ? to.x() : to.y());
    const qreal high = std::max(across ? from.x() : from.y(), across ? to.x() : to.y());
    const qreal centre = across ? middle.x() : middle.y();
    QList<Edge> edges;
    forEachCell(table, [&](const QTextTableCell& cell) {
        Side side;
        // The line index is a cell's Top when the cell starts there and its Bottom when it ends
        // there; a merged cell the line runs through matches neither and gets no edge.
        if (across && cell.row() == nearest)
            side = Side::Top;
        else if (across && cell.row() + cell.rowSpan() == nearest)
            side = Side::Bottom;
        else if (!across && cell.column() == nearest)
            side = Side::Left;
        else if (!across && cell.column() + cell.columnSpan() == nearest)
            side = Side::Right;
        else
            return;
        const QRectF box = cellBox(grid, cell);
        const qreal start = across ? box.left() : box.top(), end = across ? box.right() : box.bottom();
        // Overlap of the cell's extent with the drag's. Example: a cell from 100 to 160 and a drag
        // from 120 to 200 overlap by 40, at least half of 60, so the cell is taken; a drag from
        // 150 to 158 overlaps only 8, but its centre 154 lies inside the cell, so it is taken too.
        const qreal covered = std::min(end, high) - std::max(start, low);
        if (covered >= (end - start) / 2 || (centre >= start && centre < end))
            edges.append({table, cell.row(), cell.column(), side});
    });
    return edges;
}

bool TableLineTool::setLines(const QList<Edge>& edges, bool drawn) {
    if (edges.isEmpty())
        return false;
    // All edges are written through the first edge's document, and the one edit block makes them a
    // single undo step.
    QTextCursor edit(edges.first().table->document());
    edit.beginEditBlock();
    for (const Edge& edge : edges) {
        QTextTable* table = edge.table;
        // Per-cell lines are drawn only where neighbouring borders collapse
        // into one line, as in the editor's own tables.
        if (!table->format().borderCollapse()) {
            QTextTableFormat format = table->format();
            format.setBorderCollapse(true);
            table->setFormat(format);
        }
        const QTextTableCell cell = table->cellAt(edge.row, edge.column);
        // A position past the table gives an invalid cell, which is skipped; the call still
        // returns true.
        if (!cell.isValid())
            continue;
        setSide(cell, edge.side, drawn);
        // Each neighbour's facing side is set as well, so the two adjoining borders of a shared
        // line always agree.
        for (const QTextTableCell& other : neighbours(table, cell, edge.side))
            setSide(other, facing(edge.side), drawn);
    }
    edit.endEditBlock();
    return true;
}

TableLineTool::Line TableLineTool::line(QTextTable* table, int row, int column, Side side) {
    const QTextTableCellFormat format = table->cellAt(row, column).format().toTableCellFormat();
    // Side's order Top, Bottom, Left, Right follows Qt's per-side cell border properties, so its
    // value offsets from the Top property to the side asked for.
    const int offset = int(side);
    // A side never given a style reads as Unset, whatever its width.
    if (!format.hasProperty(QTextFormat::TableCellTopBorderStyle + offset))
        return Line::Unset;
    const bool none = format.intProperty(QTextFormat::TableCellTopBorderStyle + offset) ==
                          QTextFrameFormat::BorderStyle_None ||
                      format.doubleProperty(QTextFormat::TableCellTopBorder + offset) <= 0;
    return none ? Line::Erased : Line::Drawn;
}

void TableLineTool::setLine(QTextTable* table, int row, int column, Side side, bool drawn) {
    // Only that one side of that cell, with no neighbour and no edit block; a position outside the
    // table does nothing.
    if (row >= 0 && column >= 0 && row < table->rows() && column < table->columns())
        setSide(table->cellAt(row, column), side, drawn);
}

bool TableLineTool::draw(QTextDocument* text, const QPointF& from, const QPointF& to, qreal tolerance) {
    // A click rather than a drag draws the one edge under it.
    if (std::hypot(to.x() - from.x(), to.y() - from.y()) < tolerance) {
        const std::optional<Edge> edge = edgeAt(text, to, tolerance);
        return edge && setLines({*edge}, true);
    }
    return setLines(edgesAlong(text, from, to, tolerance), true);
}

bool TableLineTool::erase(QTextDocument* text, const QPointF& point, qreal tolerance) {
    const std::optional<Edge> edge = edgeAt(text, point, tolerance);
    // Erasing takes only the nearest edge, never a run.
    return edge && setLines({*edge}, false);
}

} // namespace yz::editor
