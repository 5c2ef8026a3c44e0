/*
 * Lays out one QTextTable and draws it. collectCells maps the rows and columns onto a grid of cell
 * indices. Each cell is then measured unbounded for its narrowest and widest needs, and distribute
 * sizes the columns under the table's width and column constraints. Each cell's paragraphs are
 * broken at their column width, and row heights follow. place then sets rows down the flow, moving
 * a row that does not fit to the next page and letting a row taller than a page run across pages.
 * draw and hitTest use the placed rows, so layOut must precede place, and place must precede them.
 */
#include "editor/page/table_box.h"

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>

namespace yz::editor {

namespace {

// A width given when measuring cells, so their paragraphs are laid out as if no width limited
// them.
constexpr qreal kUnbounded = 1e7;
// Offsets from a top-border property id to the same kind of property for another side in edge();
// in QTextFormat the bottom, left and right ids follow top in that order.
constexpr int kTop = 0, kBottom = 1, kLeft = 2, kRight = 3;

// A cell's own padding property wins over the table's cellPadding.
qreal padding(const QTextFormat& format, int property, qreal fallback) {
    return format.hasProperty(property) ? format.doubleProperty(property) : fallback;
}

// Lays a cell's paragraphs one under the other from `y`, margins between
// them as in the page's own flow; returns where the last one ends.
qreal stack(std::vector<BlockBox>& blocks, qreal x, qreal y, const PagePager& pager = PagePager()) {
    // Margins between paragraphs collapse to the larger one: a bottom margin of 4 then a top
    // margin of 6 give a gap of 6. The first paragraph's top margin is not added.
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            y += std::max(blocks[i].topMargin(), blocks[i - 1].bottomMargin());
        y = blocks[i].place(x, y, pager);
    }
    return y;
}

} // namespace

TableBox::TableBox(QTextTable* table) : m_table(table) {}

// Builds one Cell per real cell and a row-major grid of indices into m_cells, so every grid spot a
// span covers points to its cell.
void TableBox::collectCells() {
    m_rows = m_table->rows();
    m_columns = m_table->columns();
    m_cells.clear();
    m_grid.assign(size_t(m_rows) * size_t(m_columns), -1);
    const qreal cellPadding = m_table->format().cellPadding();
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const QTextTableCell cell = m_table->cellAt(r, c);
            // cellAt gives the spanning cell at every spot it covers; keeping only the spot where
            // it begins collects each cell once. Example: a 2x2 span at row 0, column 0 of a
            // 3-column table fills grid entries 0, 1, 3 and 4 with the same index.
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            Cell box;
            box.cell = cell;
            box.row = r;
            box.column = c;
            // Spans are clipped to the table's edges and kept at least 1.
            box.rowSpan = std::max(1, std::min(cell.rowSpan(), m_rows - r));
            box.columnSpan = std::max(1, std::min(cell.columnSpan(), m_columns - c));
            const QTextCharFormat format = cell.format();
            box.top = padding(format, QTextFormat::TableCellTopPadding, cellPadding);
            box.bottom = padding(format, QTextFormat::TableCellBottomPadding, cellPadding);
            box.left = padding(format, QTextFormat::TableCellLeftPadding, cellPadding);
            box.right = padding(format, QTextFormat::TableCellRightPadding, cellPadding);
            const int index = int(m_cells.size());
            for (int rr = r; rr < r + box.rowSpan; ++rr)
                for (int cc = c; cc < c + box.columnSpan; ++cc)
                    m_grid[size_t(rr) * size_t(m_columns) + size_t(cc)] = index;
            m_cells.push_back(std::move(box));
        }
    }
}

// Breaks the cell's paragraphs at its width less its padding, at least 1, and records their
// stacked height from 0; place stacks them again at their final spot.
void TableBox::layOutCell(Cell& cell, const QTextOption& defaults, qreal indentWidth) {
    cell.blocks.clear();
    QTextDocument* document = m_table->document();
    const int last = cell.cell.lastPosition();
    for (QTextBlock block = document->findBlock(cell.cell.firstPosition());
         block.isValid() && block.position() <= last; block = block.next())
        cell.blocks.emplace_back(block);
    const qreal width = std::max<qreal>(1, cellWidth(cell) - cell.left - cell.right);
    for (BlockBox& block : cell.blocks)
        block.layOut(width, defaults, indentWidth);
    cell.contentHeight = stack(cell.blocks, 0, 0);
}

// Example: columns of 100 and 80 with a gap of 4 give a two-column cell a width of 184.
qreal TableBox::cellWidth(const Cell& cell) const {
    qreal width = 0;
    for (int c = cell.column; c < cell.column + cell.columnSpan; ++c)
        width += m_columnWidth[size_t(c)];
    return width + (cell.columnSpan - 1) * gap();
}

// Lays each paragraph out without a width limit, keeps the largest minimumWidth and maximumWidth
// among them, and then adds the cell's left and right padding to both.
void TableBox::measureCell(Cell& cell, const QTextOption& defaults, qreal indentWidth) {
    cell.least = cell.most = 0;
    const int last = cell.cell.lastPosition();
    for (QTextBlock block = m_table->document()->findBlock(cell.cell.firstPosition());
         block.isValid() && block.position() <= last; block = block.next()) {
        BlockBox box(block);
        box.layOut(kUnbounded, defaults, indentWidth);
        cell.least = std::max(cell.least, box.minimumWidth());
        cell.most = std::max(cell.most, box.maximumWidth());
    }
    cell.least += cell.left + cell.right;
    cell.most += cell.left + cell.right;
}

// The table's outer width is its fixed width, a percentage of available, or available itself.
// total is what remains for the columns once margins and the borders, padding and spacing are
// taken off, never below 0.
void TableBox::distribute(qreal available) {
    const QTextTableFormat format = m_table->format();
    const int columns = m_columns;
    const QTextLength length = format.width();
    qreal outer = available;
    if (length.type() == QTextLength::FixedLength)
        outer = length.rawValue();
    else if (length.type() == QTextLength::PercentageLength)
        outer = available * length.rawValue() / 100;
    // Example, separate borders, 3 columns, border 1, padding 2 and spacing 2: 2·(1+2) + 3·2·1 +
    // 4·2 = 20. Collapsed with border 1: 4 lines of 1, so 4.
    const qreal frame = m_collapse
                            ? (columns + 1) * m_border
                            : 2 * (m_border + m_padding) + columns * 2 * m_border + (columns + 1) * m_spacing;
    const qreal total = std::max<qreal>(0, outer - m_marginLeft - m_marginRight - frame);

    // What each column needs at least and would like at most; a cell across
    // columns shares its needs out over them.
    std::vector<qreal> minimum(size_t(columns), 1), maximum(size_t(columns), -1);
    for (const Cell& cell : m_cells) {
        qreal spread = cell.least;
        for (int n = 0; n < cell.columnSpan; ++n) {
            const size_t c = size_t(cell.column + n);
            // A cell's need is shared over its columns: each takes an even share of what is still
            // unmet, or keeps its own larger minimum. Example: a need of 90 over two columns with
            // minima 60 and 1 leaves them at 60 and 30.
            minimum[c] = std::max(minimum[c], spread / (cell.columnSpan - n));
            spread -= minimum[c];
            if (spread <= 0)
                break;
        }
        spread = cell.most;
        for (int n = 0; n < cell.columnSpan; ++n) {
            const size_t c = size_t(cell.column + n);
            // A maximum never falls below its column's minimum; it starts at -1 so any share
            // replaces it.
            maximum[c] = std::max({maximum[c], minimum[c], spread / (cell.columnSpan - n)});
            spread -= maximum[c];
            if (spread <= 0)
                break;
        }
    }

    // Columns with no constraint get a default QTextLength, which is variable.
    QList<QTextLength> constraints = format.columnWidthConstraints();
    constraints.resize(columns);
    std::vector<qreal> widths(size_t(columns), 0);
    qreal remaining = total;
    qreal percentages = 0;
    int variable = 0;
    qreal minimumTotal = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength& constraint = constraints[c];
        // A fixed column takes its width but never less than its text needs. A variable column
        // starts at its minimum, and percentage columns are sized next.
        if (constraint.type() == QTextLength::FixedLength) {
            minimum[size_t(c)] = widths[size_t(c)] = std::max(constraint.rawValue(), minimum[size_t(c)]);
            remaining -= widths[size_t(c)];
        } else if (constraint.type() == QTextLength::PercentageLength) {
            percentages += constraint.rawValue();
        } else {
            ++variable;
            widths[size_t(c)] = minimum[size_t(c)];
            remaining -= minimum[size_t(c)];
        }
        minimumTotal += minimum[size_t(c)];
    }
    if (percentages > 0) {
        const qreal share = total * percentages / 100;
        qreal minimumLeft = minimumTotal;
        for (int c = 0; c < columns; ++c) {
            minimumLeft -= minimum[size_t(c)];
            if (constraints[c].type() != QTextLength::PercentageLength)
                continue;
            // Each percentage column gets its share of total, limited so the minimums of the
            // columns after it still fit; a share below its minimum becomes the minimum.
            const qreal wanted = share * constraints[c].rawValue() / percentages;
            widths[size_t(c)] = wanted >= minimum[size_t(c)]
                                    ? std::clamp(wanted, minimum[size_t(c)],
                                                 std::max(minimum[size_t(c)], remaining - minimumLeft))
                                    : minimum[size_t(c)];
            remaining -= widths[size_t(c)];
        }
    }
    if (variable > 0 && remaining > 0) {
        // Grow each open column towards what its cells would like, then
        // share what is left evenly unless the table is as wide as its text.
        for (qreal before = -1; remaining > 0 && remaining != before;) {
            // Each pass splits what remains evenly over the open columns, capped at each one's
            // maximum. What a capped column leaves goes to the columns after it in that pass, and
            // to the others in the next pass. Example: 100 left and two columns wanting 20 and 200
            // more give the first 20 and the second 80. The loop ends when nothing remains or a
            // pass changes nothing.
            before = remaining;
            std::vector<int> open;
            for (int c = 0; c < columns; ++c)
                if (constraints[c].type() == QTextLength::VariableLength &&
                    maximum[size_t(c)] > widths[size_t(c)])
                    open.push_back(c);
            for (size_t k = 0; k < open.size(); ++k) {
                const size_t c = size_t(open[k]);
                const qreal grow = std::min(maximum[c] - widths[c], remaining / qreal(open.size() - k));
                widths[c] += grow;
                remaining -= grow;
            }
        }
        // With no width set on the table, the leftover is not used, so m_width comes out below
        // available.
        if (remaining > 0 && length.type() != QTextLength::VariableLength) {
            for (int c = 0; c < columns; ++c)
                if (constraints[c].type() == QTextLength::VariableLength)
                    widths[size_t(c)] += remaining / variable;
        }
    }

    m_columnWidth = widths;
    // The first column starts after the left margin and one edge, each next one a gap further on.
    // m_width adds the last column, the closing edge and the right margin, and m_rowOffset is
    // where the first row begins below the table's top.
    const qreal edge = m_collapse ? m_border : 2 * m_border + m_padding + m_spacing;
    m_columnLeft.assign(size_t(columns), 0);
    m_columnLeft[0] = m_marginLeft + edge;
    for (int c = 1; c < columns; ++c)
        m_columnLeft[size_t(c)] = m_columnLeft[size_t(c - 1)] + widths[size_t(c - 1)] + gap();
    m_width = m_columnLeft.back() + widths.back() + edge + m_marginRight;
    m_rowOffset = m_marginTop + edge;
}

void TableBox::measureRows() {
    // Rows start at 0, so a row that only spanning cells cover gets its height from the second
    // pass alone.
    m_rowHeight.assign(size_t(m_rows), 0);
    for (const Cell& cell : m_cells)
        if (cell.rowSpan == 1)
            m_rowHeight[size_t(cell.row)] =
                std::max(m_rowHeight[size_t(cell.row)], cell.contentHeight + cell.top + cell.bottom);
    // A cell across rows makes only its last row taller.
    for (const Cell& cell : m_cells) {
        if (cell.rowSpan == 1)
            continue;
        // Example: two rows of 20 with a gap of 2 and a two-row cell needing 60: 42 is there, so
        // the second row grows by 18 to 38.
        qreal across = (cell.rowSpan - 1) * gap();
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
            across += m_rowHeight[size_t(r)];
        const qreal needed = cell.contentHeight + cell.top + cell.bottom;
        if (needed > across)
            m_rowHeight[size_t(cell.row + cell.rowSpan - 1)] += needed - across;
    }
}

// The steps depend on one another: cells are measured before the columns are sized, broken into
// lines only once their widths are known, and row heights come last. m_available is kept for the
// cell-only layout. An empty table stops after the reset with width 0 and no columns.
void TableBox::layOut(qreal available, const QTextOption& defaults, qreal indentWidth) {
    collectCells();
    const QTextTableFormat format = m_table->format();
    m_available = available;
    m_collapse = format.borderCollapse();
    m_border = std::max<qreal>(0, format.border());
    // Collapsed borders have no cell spacing and no table padding.
    m_spacing = m_collapse ? 0 : std::max<qreal>(0, format.cellSpacing());
    m_padding = m_collapse ? 0 : std::max<qreal>(0, format.padding());
    m_marginLeft = format.leftMargin();
    m_marginRight = format.rightMargin();
    m_marginTop = format.topMargin();
    m_marginBottom = format.bottomMargin();
    m_columnLeft.clear();
    m_columnWidth.clear();
    m_rowHeight.clear();
    m_width = 0;
    if (m_columns == 0 || m_rows == 0)
        return;
    for (Cell& cell : m_cells)
        measureCell(cell, defaults, indentWidth);
    distribute(available);
    for (Cell& cell : m_cells)
        layOutCell(cell, defaults, indentWidth);
    measureRows();
}

// Returns false when the table's shape changed, when the edited range leaves the cell at `from`,
// or when any cell's position or span differs, and the caller then lays the whole table out.
// Otherwise the stored cell handles are refreshed and only the touched cell is measured again.
bool TableBox::layOutCell(int from, int to, const QTextOption& defaults, qreal indentWidth) {
    if (m_table->rows() != m_rows || m_table->columns() != m_columns || m_columnWidth.empty())
        return false;
    const QTextTableCell now = m_table->cellAt(from);
    if (!now.isValid() || to > now.lastPosition() || from < now.firstPosition())
        return false;
    for (Cell& cell : m_cells) {
        const QTextTableCell other = m_table->cellAt(cell.row, cell.column);
        if (!other.isValid() || other.row() != cell.row || other.column() != cell.column ||
            other.rowSpan() != cell.rowSpan || other.columnSpan() != cell.columnSpan)
            return false;
        cell.cell = other;
    }
    // cellAt gives a const pointer into m_cells, which this method changes.
    Cell* touched = const_cast<Cell*>(cellAt(now.row(), now.column()));
    if (!touched)
        return false;
    // The cell's new text may move the columns; then every cell is broken
    // again for its new width, else only this one.
    measureCell(*touched, defaults, indentWidth);
    const std::vector<qreal> before = m_columnWidth;
    distribute(m_available);
    if (m_columnWidth == before) {
        layOutCell(*touched, defaults, indentWidth);
    } else {
        for (Cell& cell : m_cells)
            layOutCell(cell, defaults, indentWidth);
    }
    measureRows();
    return true;
}

// Sets the table's top-left at (x, y) and returns where the flow continues below it. Rows follow
// one another a gap apart. When paged, a row whose foot and closing edge would cross the page foot
// moves to the next page. A row too tall for any page is kept where it is. It either runs on
// across the pages or, when a multi-row cell covers it, stays whole. m_placedHeight starts as the
// measured heights and differs only for rows that run on.
qreal TableBox::place(qreal x, qreal y, const PagePager& pager) {
    m_topLeft = QPointF(x, y);
    m_pager = pager;
    m_rowTop.assign(size_t(m_rows), 0);
    m_placedHeight = m_rowHeight;
    if (m_rows == 0 || m_columnWidth.empty()) {
        // A table with no rows or columns takes only its margins.
        m_end = y + m_marginTop + m_marginBottom;
        return m_end;
    }
    const qreal edge = m_collapse ? m_border : 2 * m_border + m_padding + m_spacing;
    const auto tooTall = [&](int row) {
        return pager.paged() && m_rowHeight[size_t(row)] + 2 * edge > pager.textHeight();
    };
    const auto fits = [&](qreal top, int row) {
        // A row too tall for a page counts as fitting, so it is not pushed from page to page
        // without end.
        return !pager.paged() || top + m_rowHeight[size_t(row)] + edge <= pager.pageBottom(top) ||
               tooTall(row);
    };
    std::vector<bool> runsOn(size_t(m_rows), false);
    for (const Cell& cell : m_cells)
        if (tooTall(cell.row) && cell.rowSpan == 1)
            runsOn[size_t(cell.row)] = true;
    for (const Cell& cell : m_cells)
        for (int r = cell.row; cell.rowSpan > 1 && r < cell.row + cell.rowSpan; ++r)
            runsOn[size_t(r)] = false; // a cell across rows keeps them together

    for (int r = 0; r < m_rows; ++r) {
        qreal top =
            r == 0 ? y + m_rowOffset : m_rowTop[size_t(r - 1)] + m_placedHeight[size_t(r - 1)] + gap();
        if (!fits(top, r)) {
            if (r == 0) {
                // The first row starts on the next page, and the table with it.
                m_topLeft.setY(pager.nextPageTop(y));
                top = m_topLeft.y() + m_rowOffset;
            } else {
                // A later row moves to the next page, with one edge above it where the table's
                // frame reopens.
                top = pager.nextPageTop(top) + edge;
            }
        }
        m_rowTop[size_t(r)] = top;
        if (!runsOn[size_t(r)])
            continue;
        // A row taller than a page runs on over the pages, its lines kept
        // off the margins as a paragraph's are.
        qreal bottom = top;
        for (Cell& cell : m_cells) {
            if (cell.row != r)
                continue;
            // On each page the cell's lines keep its padding from the border
            // that closes and reopens it there.
            PagePager inside = pager;
            inside.top += m_border + cell.top;
            inside.bottom += m_border + cell.bottom;
            const qreal left = m_topLeft.x() + m_columnLeft[size_t(cell.column)] + cell.left;
            // The row's height becomes that of its tallest cell, padding included, as laid out
            // across the pages.
            bottom = std::max(bottom, stack(cell.blocks, left, top + cell.top, inside) + cell.bottom);
        }
        m_placedHeight[size_t(r)] = bottom - top;
    }
    // m_end is the foot of the last row plus the closing edge and the bottom margin.
    m_end = m_rowTop.back() + m_placedHeight.back() + edge + m_marginBottom;

    // Cells in rows that run on were already stacked above; the others are stacked now at their
    // final spot, moved by their vertical alignment.
    for (Cell& cell : m_cells) {
        if (runsOn[size_t(cell.row)])
            continue;
        const QRectF box = cellRect(cell);
        qreal top = box.top() + cell.top;
        const int alignment = cell.cell.format().toTableCellFormat().verticalAlignment();
        // Example: a box 60 high, padding 4 and 4 and content 20 leave 32, so a middle-aligned
        // cell starts 16 lower and a bottom-aligned one 32 lower; with no room left the content
        // stays at the top.
        const qreal room = box.height() - cell.top - cell.bottom - cell.contentHeight;
        if (alignment == QTextCharFormat::AlignMiddle)
            top += std::max<qreal>(0, room / 2);
        else if (alignment == QTextCharFormat::AlignBottom)
            top += std::max<qreal>(0, room);
        stack(cell.blocks, box.left() + cell.left, top);
    }
    return m_end;
}

// Reaches from the top of the cell's first row to the foot of its last, so a multi-row cell also
// covers the gaps between them.
QRectF TableBox::cellRect(const Cell& cell) const {
    const size_t lastRow = size_t(cell.row + cell.rowSpan - 1);
    const qreal top = m_rowTop[size_t(cell.row)];
    return QRectF(m_topLeft.x() + m_columnLeft[size_t(cell.column)], top, cellWidth(cell),
                  m_rowTop[lastRow] + m_placedHeight[lastRow] - top);
}

const TableBox::Cell* TableBox::cellAt(int row, int column) const {
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return nullptr;
    // -1 marks a grid spot no collected cell covers.
    const int index = m_grid[size_t(row) * size_t(m_columns) + size_t(column)];
    return index < 0 ? nullptr : &m_cells[size_t(index)];
}

const BlockBox* TableBox::boxFor(const QTextBlock& block) const {
    if (!m_table)
        return nullptr; // deleted by the edit the page layout is about to hear of
    // The cell is found in the table as it is now, then matched to the laid-out box by row and
    // column.
    const QTextTableCell cell = m_table->cellAt(block.position());
    if (!cell.isValid())
        return nullptr;
    const Cell* box = cellAt(cell.row(), cell.column());
    if (!box)
        return nullptr;
    for (const BlockBox& candidate : box->blocks)
        if (candidate.block() == block)
            return &candidate;
    return nullptr;
}

int TableBox::hitTest(const QPointF& point) const {
    if (!m_table)
        return 0;
    if (m_cells.empty() || m_rowTop.empty())
        return m_table->firstPosition();
    // The row is the first whose foot plus half a gap lies below the point, else the last, and the
    // column is chosen the same way, so a point in a gap goes to the nearer side.
    int row = m_rows - 1;
    for (int r = 0; r < m_rows; ++r)
        if (point.y() < m_rowTop[size_t(r)] + m_placedHeight[size_t(r)] + gap() / 2) {
            row = r;
            break;
        }
    int column = m_columns - 1;
    for (int c = 0; c < m_columns; ++c)
        if (point.x() < m_topLeft.x() + m_columnLeft[size_t(c)] + m_columnWidth[size_t(c)] + gap() / 2) {
            column = c;
            break;
        }
    const Cell* cell = cellAt(row, column);
    if (!cell || cell->blocks.empty())
        return m_table->firstPosition();
    // Within the cell, the first paragraph ending below the point takes it, or the last paragraph
    // when the point is lower than every one.
    const BlockBox* hit = &cell->blocks.back();
    for (const BlockBox& block : cell->blocks)
        if (point.y() < block.end()) {
            hit = &block;
            break;
        }
    return hit->hitTest(point);
}

// Starts from the table's border width, style and brush, dark gray when no brush is set, and lets
// the cell's own property for that side replace each of them.
TableBox::Edge TableBox::edge(const Cell& cell, int side) const {
    const QTextTableFormat table = m_table->format();
    Edge edge{m_border, table.borderStyle(), table.borderBrush()};
    if (!table.hasProperty(QTextFormat::FrameBorderBrush))
        edge.brush = QBrush(Qt::darkGray);
    const QTextCharFormat format = cell.cell.format();
    if (format.hasProperty(QTextFormat::TableCellTopBorder + side))
        edge.width = format.doubleProperty(QTextFormat::TableCellTopBorder + side);
    if (format.hasProperty(QTextFormat::TableCellTopBorderStyle + side))
        edge.style =
            QTextFrameFormat::BorderStyle(format.intProperty(QTextFormat::TableCellTopBorderStyle + side));
    if (format.hasProperty(QTextFormat::TableCellTopBorderBrush + side))
        edge.brush = format.brushProperty(QTextFormat::TableCellTopBorderBrush + side);
    return edge;
}

// Cuts a box at each page foot it crosses. A piece reaches one border width past the foot, and the
// next piece starts one border width above the next page's top. The 0.01 tolerance keeps rounding
// from adding an empty piece, and the break ends the loop if the pager gives no later top.
// Unpaged, the box comes back whole.
QList<QRectF> TableBox::pagePieces(const QRectF& box) const {
    // Only a row that runs on over pages crosses the foot of one.
    QList<QRectF> pieces;
    qreal top = box.top();
    while (m_pager.paged() && box.bottom() > m_pager.pageBottom(top) + m_border + 0.01) {
        const qreal foot = m_pager.pageBottom(top) + m_border;
        if (foot > top)
            pieces << QRectF(box.left(), top, box.width(), foot - top);
        const qreal next = m_pager.nextPageTop(foot) - m_border;
        if (next <= top)
            break;
        top = next;
    }
    pieces << QRectF(box.left(), top, box.width(), box.bottom() - top);
    return pieces;
}

// Nothing is drawn for a zero width, no style or no brush. Dotted and dashed styles map to the
// matching pen, and any other style draws solid. Square caps let solid lines meet at the corners,
// while flat caps keep dashes their length.
void TableBox::drawEdge(QPainter* painter, const QLineF& line, const Edge& edge) const {
    if (edge.width <= 0 || edge.style == QTextFrameFormat::BorderStyle_None ||
        edge.brush.style() == Qt::NoBrush)
        return;
    Qt::PenStyle style = Qt::SolidLine;
    switch (edge.style) {
    case QTextFrameFormat::BorderStyle_Dotted:
        style = Qt::DotLine;
        break;
    case QTextFrameFormat::BorderStyle_Dashed:
        style = Qt::DashLine;
        break;
    case QTextFrameFormat::BorderStyle_DotDash:
        style = Qt::DashDotLine;
        break;
    case QTextFrameFormat::BorderStyle_DotDotDash:
        style = Qt::DashDotDotLine;
        break;
    default:
        break;
    }
    QPen pen(edge.brush, edge.width, style, style == Qt::SolidLine ? Qt::SquareCap : Qt::FlatCap);
    painter->setPen(pen);
    painter->drawLine(line);
}

// Draws the table's frame and a frame around each cell as filled strips one border wide. Outset
// lights the top and left and darkens the bottom and right by 150%, and inset does the reverse.
// Cells take the opposite style to the table's, so they look sunk into a raised table or the other
// way round.
void TableBox::drawSeparateBorders(QPainter* painter) const {
    const QTextTableFormat format = m_table->format();
    if (m_border <= 0 || format.borderStyle() == QTextFrameFormat::BorderStyle_None)
        return;
    const QColor color = format.hasProperty(QTextFormat::FrameBorderBrush) ? format.borderBrush().color()
                                                                           : QColor(Qt::darkGray);
    const auto frame = [&](const QRectF& outer, QTextFrameFormat::BorderStyle style) {
        QColor topLeft = color, bottomRight = color;
        if (style == QTextFrameFormat::BorderStyle_Outset) {
            topLeft = color.lighter(150);
            bottomRight = color.darker(150);
        } else if (style == QTextFrameFormat::BorderStyle_Inset) {
            topLeft = color.darker(150);
            bottomRight = color.lighter(150);
        }
        const qreal b = m_border;
        painter->fillRect(QRectF(outer.left(), outer.top(), outer.width(), b), topLeft);
        painter->fillRect(QRectF(outer.left(), outer.top(), b, outer.height()), topLeft);
        painter->fillRect(QRectF(outer.left(), outer.bottom() - b, outer.width(), b), bottomRight);
        painter->fillRect(QRectF(outer.right() - b, outer.top(), b, outer.height()), bottomRight);
    };
    const QTextFrameFormat::BorderStyle style = format.borderStyle();
    const QTextFrameFormat::BorderStyle cellStyle =
        style == QTextFrameFormat::BorderStyle_Outset  ? QTextFrameFormat::BorderStyle_Inset
        : style == QTextFrameFormat::BorderStyle_Inset ? QTextFrameFormat::BorderStyle_Outset
                                                       : style;
    // The table's own frame, once for each page it stands on.
    const qreal edge = 2 * m_border + m_padding + m_spacing;
    qreal top = m_topLeft.y() + m_marginTop;
    for (int r = 0; r < m_rows; ++r) {
        // A row ends a run on one page when the next row starts further down than its foot plus a
        // gap, which happens only when place moved that row to a new page. The frame then closes
        // below this row and reopens above the next.
        const bool lastOnPage =
            r + 1 == m_rows ||
            m_rowTop[size_t(r + 1)] > m_rowTop[size_t(r)] + m_placedHeight[size_t(r)] + gap() + 0.01;
        if (!lastOnPage)
            continue;
        const qreal bottom = m_rowTop[size_t(r)] + m_placedHeight[size_t(r)] + edge;
        for (const QRectF& piece : pagePieces(QRectF(m_topLeft.x() + m_marginLeft, top,
                                                     m_width - m_marginLeft - m_marginRight, bottom - top)))
            frame(piece, style);
        if (r + 1 < m_rows)
            top = m_rowTop[size_t(r + 1)] - edge;
    }
    // Each cell's frame lies one border width outside its box.
    for (const Cell& cell : m_cells)
        for (const QRectF& piece :
             pagePieces(cellRect(cell).adjusted(-m_border, -m_border, m_border, m_border)))
            frame(piece, cellStyle);
}

// Paints in layers: the table background, cell backgrounds and selection, borders, then each
// cell's paragraphs. The painter is restored before the text, so the border pens do not carry over
// to it.
void TableBox::draw(QPainter* painter, const QAbstractTextDocumentLayout::PaintContext& context,
                    int cursorWidth) const {
    if (!m_table || m_cells.empty() || m_rowTop.empty())
        return;
    const QRectF clip = context.clip;
    const QTextTableFormat format = m_table->format();
    painter->save();
    const QBrush tableBackground = format.background();
    if (tableBackground.style() != Qt::NoBrush)
        painter->fillRect(QRectF(m_topLeft.x() + m_marginLeft, m_topLeft.y() + m_marginTop,
                                 m_width - m_marginLeft - m_marginRight,
                                 m_end - m_topLeft.y() - m_marginTop - m_marginBottom),
                          tableBackground);

    // Whole cells chosen with the mouse.
    int selectedRow = -1, selectedRows = 0, selectedColumn = -1, selectedColumns = 0;
    QTextCharFormat selectedLook;
    // Only a selection of whole cells in this table counts; if several do, the last one wins.
    for (const QAbstractTextDocumentLayout::Selection& selection : context.selections) {
        if (!selection.cursor.hasComplexSelection() || selection.cursor.currentTable() != m_table)
            continue;
        selection.cursor.selectedTableCells(&selectedRow, &selectedRows, &selectedColumn, &selectedColumns);
        selectedLook = selection.format;
    }
    const auto selected = [&](const Cell& cell) {
        return cell.row >= selectedRow && cell.row < selectedRow + selectedRows &&
               cell.column >= selectedColumn && cell.column < selectedColumn + selectedColumns;
    };

    for (const Cell& cell : m_cells) {
        const QRectF box = cellRect(cell);
        if (clip.isValid() && !box.adjusted(-m_border, -m_border, m_border, m_border).intersects(clip))
            continue;
        const QBrush background = cell.cell.format().background();
        for (const QRectF& piece : pagePieces(box)) {
            if (background.style() != Qt::NoBrush)
                painter->fillRect(piece, background);
            if (selected(cell))
                painter->fillRect(piece, selectedLook.background());
        }
    }

    if (m_collapse) {
        // Collapsed borders sit centred on the cell lines, so each box grows by half a border.
        const qreal half = m_border / 2;
        for (const Cell& cell : m_cells) {
            const QRectF box = cellRect(cell).adjusted(-half, -half, half, half);
            if (clip.isValid() && !box.adjusted(-m_border, -m_border, m_border, m_border).intersects(clip))
                continue;
            const int below = cell.row + cell.rowSpan;
            // True when the row below the cell starts on another page, so the cell's foot is also
            // the table's foot on this page.
            const bool pageEnds = below < m_rows && m_rowTop[size_t(below)] >
                                                        m_rowTop[size_t(below - 1)] +
                                                            m_placedHeight[size_t(below - 1)] + gap() + 0.01;
            // A cell that runs on over pages is closed at each page's foot
            // and opened again at the next page's head.
            const QList<QRectF> pieces = pagePieces(box);
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                const QRectF& piece = pieces.at(i);
                const bool last = i + 1 == pieces.size();
                // The first piece gets the cell's top edge; each later piece begins at a page head
                // and is closed with the look of the bottom edge.
                drawEdge(painter, QLineF(piece.topLeft(), piece.topRight()),
                         edge(cell, i == 0 ? kTop : kBottom));
                drawEdge(painter, QLineF(piece.topLeft(), piece.bottomLeft()), edge(cell, kLeft));
                // Every cell draws its left edge, and only cells in the last column draw a right
                // edge; other right lines are the next cell's left.
                if (cell.column + cell.columnSpan == m_columns)
                    drawEdge(painter, QLineF(piece.topRight(), piece.bottomRight()), edge(cell, kRight));
                // A bottom edge is drawn at each page foot inside a running cell, under the last
                // row, and where the page ends; elsewhere the cell below draws the shared line as
                // its top.
                if (!last || below == m_rows || pageEnds)
                    drawEdge(painter, QLineF(piece.bottomLeft(), piece.bottomRight()), edge(cell, kBottom));
            }
        }
    } else {
        drawSeparateBorders(painter);
    }
    painter->restore();

    for (const Cell& cell : m_cells) {
        if (clip.isValid() && !cellRect(cell).intersects(clip))
            continue;
        // Selected cells draw their text with the selection's format.
        for (const BlockBox& block : cell.blocks)
            block.draw(painter, context, cursorWidth, selected(cell) ? &selectedLook : nullptr);
    }
}

} // namespace yz::editor
