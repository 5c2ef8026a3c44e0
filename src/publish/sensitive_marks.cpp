/*
 * Draws the found words as boxes over the page. show() turns each match's character range into one
 * rectangle for every laid-out line it spans, using the document's own layout, and keeps their
 * union as the item's bounds. paint() then draws each box. clear() and show() both call
 * prepareGeometryChange() before the bounds change, so the scene can drop the old area before the
 * new one is reported.
 */
#include "sensitive_marks.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace yz::publish {

// It takes no mouse buttons and cannot be selected, so clicks reach the text beneath. A z value of
// 1 lifts it above sibling children left at the default 0.
SensitiveMarks::SensitiveMarks(QGraphicsItem* textItem) : QGraphicsObject(textItem) {
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setZValue(1);
}

void SensitiveMarks::clear() {
    prepareGeometryChange();
    m_boxes.clear();
    m_bounds = QRectF();
    update();
}

void SensitiveMarks::show(QTextDocument* text, const QList<SensitiveWords::Match>& matches) {
    prepareGeometryChange();
    m_boxes.clear();
    m_bounds = QRectF();
    if (!text)
        return;
    QAbstractTextDocumentLayout* layout = text->documentLayout();
    for (const SensitiveWords::Match& m : matches) {
        // One box per line the word lies on.
        int at = m.position;
        const int end = m.position + m.length;
        while (at < end) {
            const QTextBlock block = text->findBlock(at);
            if (!block.isValid() || !block.layout())
                break;
            const QRectF blockRect = layout->blockBoundingRect(block);
            const int inBlock = at - block.position();
            const QTextLine line = block.layout()->lineForTextPosition(inBlock);
            if (!line.isValid())
                break;
            // lineEnd is a document position: the block's start plus the line's start and length
            // within that block.
            const int lineEnd = block.position() + line.textStart() + line.textLength();
            const int to = qMin(end, lineEnd);
            const qreal x1 = line.cursorToX(inBlock);
            const qreal x2 = line.cursorToX(to - block.position());
            const QRectF box(blockRect.left() + qMin(x1, x2), blockRect.top() + line.y(), qAbs(x2 - x1),
                             line.height());
            m_boxes.append(box);
            m_bounds = m_bounds.united(box);
            // For example, a word at 10 to 14 on a line that ends at 12 gives a box for 10 to 12,
            // and the loop goes on from 12 on the next line. When `to` does not move past `at`,
            // stepping by one keeps the loop from running forever.
            at = to > at ? to : at + 1;
        }
    }
    update();
}

void SensitiveMarks::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setPen(QPen(QColor(0xd0, 0x20, 0x20), 1));
    painter->setBrush(QColor(0xff, 0x40, 0x40, 70));
    for (const QRectF& box : std::as_const(m_boxes))
        painter->drawRect(box);
}

} // namespace yz::publish
