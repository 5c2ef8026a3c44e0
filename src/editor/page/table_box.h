#pragma once

#include "editor/page/block_box.h"
#include "editor/page/page_pager.h"

#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QTextTable>
#include <QTextTableCell>
#include <vector>

class QPainter;

namespace yz::editor {

// A table on the page: column widths and each cell's lines worked out once
// for the column it stands in, then rows put in place as often as the text
// above the table moves. A row that would cross the foot of a page starts
// the next page.
class TableBox {
public:
    explicit TableBox(QTextTable* table);

    QTextTable* table() const { return m_table; }

    // Works out the columns for `available` width and breaks every cell.
    void layOut(qreal available, const QTextOption& defaults, qreal indentWidth);
    // After an edit of [from, to) inside one cell: breaks that cell again,
    // and the others only if the columns moved. False when the edit reached
    // beyond the cell or changed the table's shape: lay it all out again.
    bool layOutCell(int from, int to, const QTextOption& defaults, qreal indentWidth);
    // Puts the table's top left corner at (x, y); returns where it ends.
    qreal place(qreal x, qreal y, const PagePager& pager);

    QRectF rect() const { return QRectF(m_topLeft, QSizeF(m_width, m_end - m_topLeft.y())); }
    qreal width() const { return m_width; }
    qreal end() const { return m_end; }
    // Where the first row's cells begin, from the table's top.
    qreal firstRowOffset() const { return m_rowOffset; }

    const BlockBox* boxFor(const QTextBlock& block) const;
    void draw(QPainter* painter, const QAbstractTextDocumentLayout::PaintContext& context,
              int cursorWidth) const;
    int hitTest(const QPointF& point) const;

private:
    struct Cell {
        QTextTableCell cell;
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
        qreal top = 0, bottom = 0, left = 0, right = 0; // padding
        std::vector<BlockBox> blocks;
        qreal contentHeight = 0;
        qreal least = 0, most = 0; // narrowest and widest, padding included
    };
    struct Edge {
        qreal width;
        QTextFrameFormat::BorderStyle style;
        QBrush brush;
    };

    void collectCells();
    void measureCell(Cell& cell, const QTextOption& defaults, qreal indentWidth);
    void distribute(qreal available);
    void layOutCell(Cell& cell, const QTextOption& defaults, qreal indentWidth);
    void measureRows();
    qreal cellWidth(const Cell& cell) const;
    qreal spannedHeight(const Cell& cell) const;
    QRectF cellRect(const Cell& cell) const;
    const Cell* cellAt(int row, int column) const;
    Edge edge(const Cell& cell, int side) const;
    // A box cut where the pages cut it, each piece within one page's text
    // area and its border.
    QList<QRectF> pagePieces(const QRectF& box) const;
    void drawEdge(QPainter* painter, const QLineF& line, const Edge& edge) const;
    void drawSeparateBorders(QPainter* painter) const;
    // Room between two cells' boxes, and around the outer ones.
    qreal gap() const { return m_collapse ? m_border : 2 * m_border + m_spacing; }

    // Gone when the table is deleted: the page layout then lays it out anew.
    QPointer<QTextTable> m_table;
    std::vector<Cell> m_cells;
    // For each cell position (row * columns + column), the index of the cell
    // that covers it.
    std::vector<int> m_grid;
    int m_rows = 0, m_columns = 0;
    qreal m_border = 0, m_spacing = 0, m_padding = 0;
    qreal m_marginLeft = 0, m_marginRight = 0, m_marginTop = 0, m_marginBottom = 0;
    bool m_collapse = false;
    std::vector<qreal> m_columnLeft, m_columnWidth; // cell boxes, from the table's left
    std::vector<qreal> m_rowHeight;                 // cell boxes, as broken
    std::vector<qreal> m_placedHeight;              // as placed: a row over pages is taller
    std::vector<qreal> m_rowTop;                    // placed, absolute
    qreal m_rowOffset = 0;                          // first row's box from the table's top
    qreal m_width = 0;
    qreal m_available = 0;
    QPointF m_topLeft;
    PagePager m_pager; // the pages it was last placed on
    qreal m_end = 0;
};

} // namespace yz::editor
