#pragma once

#include "editor/page/page_pager.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <vector>

class QPainter;
class QTextOption;

namespace yz::editor {

// One paragraph on the page: its lines broken once for the width of its
// column, then put in place as often as the text above it moves. Putting in
// place is a few additions unless the paragraph meets the foot of a page.
class BlockBox {
public:
    explicit BlockBox(const QTextBlock& block = {});

    const QTextBlock& block() const { return m_block; }
    int position() const { return m_block.position(); }

    // Breaks the paragraph into lines for a column `width` wide. Whether
    // its shaped glyphs stay with the lines is left to the layout's own
    // flag: the view keeps them for the paragraph being written.
    void layOut(qreal width, const QTextOption& defaults, qreal indentWidth);
    // Puts the first line's top at `y` and the column's left edge at `x`; a
    // line that would cross the foot of a page starts the next page. Returns
    // where the paragraph ends.
    qreal place(qreal x, qreal y, const PagePager& pager);
    // Puts the paragraph where it does not take part in the flow (an empty
    // one tucked beside a table).
    void moveTo(const QPointF& topLeft);

    qreal topMargin() const { return m_topMargin; }
    qreal bottomMargin() const { return m_bottomMargin; }
    bool breaksBefore() const { return m_breakBefore; }
    bool breaksAfter() const { return m_breakAfter; }
    // Empty, with nothing that asks it to be seen: hidden against a table.
    bool hidesBeforeTable() const { return m_empty && !m_keepsShape; }
    bool isEmpty() const { return m_empty; }
    // The narrowest and the widest this paragraph can be, margins included.
    qreal minimumWidth() const { return m_minimumWidth; }
    qreal maximumWidth() const { return m_maximumWidth; }

    QPointF topLeft() const { return m_topLeft; }
    QRectF rect() const;
    qreal end() const { return m_end; }

    // `whole`, when given, is the look of a selection that takes the whole
    // paragraph (its table cell is chosen).
    void draw(QPainter* painter, const QAbstractTextDocumentLayout::PaintContext& context, int cursorWidth,
              const QTextCharFormat* whole = nullptr) const;
    int hitTest(const QPointF& point) const;

private:
    struct Line {
        qreal x, y, height, breakHeight, adjustment, bottom;
    };
    void drawListMarker(QPainter* painter, const QAbstractTextDocumentLayout::PaintContext& context) const;

    QTextBlock m_block;
    std::vector<Line> m_lines;
    qreal m_naturalEnd = 0;
    // How far below the first line's top the lowest line reaches for its
    // page test; a paragraph that fits above the page's foot by that much
    // keeps its lines where they were broken.
    qreal m_reach = 0;
    bool m_displaced = false;
    QPointF m_topLeft;
    qreal m_end = 0;
    qreal m_topMargin = 0, m_bottomMargin = 0;
    qreal m_minimumWidth = 0, m_maximumWidth = 0;
    bool m_breakBefore = false, m_breakAfter = false, m_empty = false, m_keepsShape = false;
};

} // namespace yz::editor
