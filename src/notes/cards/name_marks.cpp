/*
 * Draws the names LiveNames found as a child item over a text graphics item. Each line a name
 * spans gets a translucent box and a dotted underline, placed with its paragraph's QTextLayout.
 * Only the paragraphs LiveNames reports as changed are repainted. A scene event filter on the text
 * item turns a short left click on a name into cardClicked(owner), and filters on the views'
 * viewports answer tooltip requests with m_tip's text. Those filters need the item and its parent
 * in one scene, so watchParent runs again when the scene changes.
 */
#include "name_marks.h"

#include "live_names.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

namespace yz::notes {

NameMarks::NameMarks(QGraphicsItem* textItem, LiveNames* names) : QGraphicsObject(textItem), m_names(names) {
    // Takes no mouse buttons, so presses reach the text below; clicks are read by sceneEventFilter
    // instead.
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, true);
    // A light wash and a dotted underline: the letters stay readable.
    setZValue(1);
    // The item covers its parent's bounds; repaintBlocks keeps the two in step.
    m_bounds = textItem ? textItem->boundingRect() : QRectF();
    connect(names, &LiveNames::marksChanged, this, &NameMarks::repaintBlocks);
    watchParent();
}

NameMarks::~NameMarks() {
    // The scene filter is removed only if watchParent installed it.
    if (m_watching && parentItem())
        parentItem()->removeSceneEventFilter(this);
}

QVariant NameMarks::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemSceneHasChanged)
        watchParent();
    return QGraphicsObject::itemChange(change, value);
}

void NameMarks::watchParent() {
    QGraphicsItem* text = parentItem();
    // Installs the filters only when both items share a scene, and only once, because m_watching
    // blocks a repeat.
    if (m_watching || !text || !scene() || text->scene() != scene())
        return;
    text->installSceneEventFilter(this);
    // The pointer resting on a name asks the view for a tip: the views'
    // own tooltip requests are where it shows.
    for (QGraphicsView* view : scene()->views())
        view->viewport()->installEventFilter(this);
    m_watching = true;
}

// Handles only tooltip events, and only while the marks are visible and a tip function is set. The
// watched object must be a viewport whose parent is a QGraphicsView. The pointer is mapped from
// the view to the scene to this item. Returning true shows the name's tip in place of the view's
// own; an owner with an empty tip lets the event through.
bool NameMarks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || !isVisible() || !m_tip)
        return false;
    auto* viewport = qobject_cast<QWidget*>(watched);
    auto* view = viewport ? qobject_cast<QGraphicsView*>(viewport->parentWidget()) : nullptr;
    if (!view)
        return false;
    auto* help = static_cast<QHelpEvent*>(event);
    const int owner = ownerAt(mapFromScene(view->mapToScene(help->pos())));
    const QString tip = owner >= 0 ? m_tip(owner) : QString();
    if (tip.isEmpty())
        return false;
    QToolTip::showText(help->globalPos(), tip, viewport);
    return true;
}

void NameMarks::repaintBlocks(int first, int last) {
    const QRectF bounds = parentItem() ? parentItem()->boundingRect() : QRectF();
    // prepareGeometryChange has to come before boundingRect reports a new size.
    if (bounds != m_bounds) {
        prepareGeometryChange();
        m_bounds = bounds;
    }
    QTextDocument* document = m_names ? m_names->document() : nullptr;
    // A key repaints only its own paragraph: where the text below moved, the
    // text item repaints that part of the page and the marks with it.
    if (!document || last - first > 32) {
        update();
        return;
    }
    QRectF changed;
    QTextBlock block = document->findBlockByNumber(first);
    for (int b = first; b <= last && block.isValid(); ++b, block = block.next())
        changed = changed.united(document->documentLayout()->blockBoundingRect(block));
    // The union is widened by 2 on each side so the underline at a box's bottom edge is repainted
    // too.
    update(changed.adjusted(-2, -2, 2, 2));
}

QRectF NameMarks::boundingRect() const {
    return m_bounds;
}

// Appends one box per line for each match in the block. For example, a match over positions 10 to
// 14 on a line ending at 12 gives a box for 10 to 12 and another for 12 to 14 on the next line.
// Boxes are offset by the block's rectangle from the document layout.
void NameMarks::boxesOfBlock(int blockNumber, QList<Box>* out) const {
    QTextDocument* document = m_names ? m_names->document() : nullptr;
    if (!document)
        return;
    const QTextBlock block = document->findBlockByNumber(blockNumber);
    if (!block.isValid() || !block.layout())
        return;
    const QRectF blockRect = document->documentLayout()->blockBoundingRect(block);
    QTextLayout* layout = block.layout();
    for (const NameMatcher::Match& m : m_names->blockMatches(blockNumber)) {
        // One box per line the name lies on.
        int at = m.position;
        const int end = m.position + m.length;
        while (at < end) {
            const QTextLine line = layout->lineForTextPosition(at);
            if (!line.isValid())
                break;
            const int to = qMin(end, line.textStart() + line.textLength());
            const qreal x1 = line.cursorToX(at);
            const qreal x2 = line.cursorToX(to);
            // min and qAbs keep the width positive when x2 lies left of x1.
            out->append({QRectF(blockRect.left() + qMin(x1, x2), blockRect.top() + line.y(), qAbs(x2 - x1),
                                line.height()),
                         m.owner});
            // Always advances by at least one position, so a line that yields no progress cannot
            // loop forever.
            at = to > at ? to : at + 1;
        }
    }
}

QList<QRectF> NameMarks::boxes(int first, int last) const {
    QList<Box> found;
    for (int b = first; b <= last; ++b)
        boxesOfBlock(b, &found);
    QList<QRectF> rects;
    for (const Box& box : found)
        rects << box.rect;
    return rects;
}

int NameMarks::blockAt(const QPointF& point) const {
    QTextDocument* document = m_names ? m_names->document() : nullptr;
    if (!document)
        return -1;
    // A fuzzy hit returns the nearest text position even between lines; a negative result means no
    // block.
    const int position = document->documentLayout()->hitTest(point, Qt::FuzzyHit);
    return position < 0 ? -1 : document->findBlock(position).blockNumber();
}

// Returns the owner of the box under point within that point's paragraph, or -1 when no box
// contains it.
int NameMarks::ownerAt(const QPointF& point) const {
    const int block = blockAt(point);
    if (block < 0)
        return -1;
    QList<Box> found;
    boxesOfBlock(block, &found);
    for (const Box& box : found)
        if (box.rect.contains(point))
            return box.owner;
    return -1;
}

void NameMarks::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    QTextDocument* document = m_names ? m_names->document() : nullptr;
    if (!document)
        return;
    // Collects boxes only for paragraphs overlapping the exposed area. The walk stops at the first
    // paragraph whose top is below that area.
    const QRectF exposed = option->exposedRect;
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const int position = layout->hitTest(exposed.topLeft(), Qt::FuzzyHit);
    QTextBlock block = document->findBlock(qMax(0, position));
    // The paragraph above may reach into view when the point fell in a gap.
    if (block.previous().isValid())
        block = block.previous();
    QList<Box> found;
    for (; block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        if (rect.top() > exposed.bottom())
            break;
        if (rect.bottom() < exposed.top())
            continue;
        boxesOfBlock(block.blockNumber(), &found);
    }
    painter->setBrush(QColor(0x30, 0x80, 0xe0, 40));
    painter->setPen(Qt::NoPen);
    for (const Box& box : std::as_const(found))
        painter->drawRect(box.rect);
    painter->setPen(QPen(QColor(0x20, 0x60, 0xc0), 1, Qt::DotLine));
    for (const Box& box : std::as_const(found))
        painter->drawLine(box.rect.bottomLeft(), box.rect.bottomRight());
}

// A left press records its scene position. A release counts as a click only if the same button
// moved less than 4 scene units, Manhattan distance, so a dragged selection never opens a card.
bool NameMarks::sceneEventFilter(QGraphicsItem* watched, QEvent* event) {
    if (!isVisible())
        return false;
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress: {
        auto* press = static_cast<QGraphicsSceneMouseEvent*>(event);
        m_pressed = press->button() == Qt::LeftButton;
        m_pressAt = press->scenePos();
        break;
    }
    case QEvent::GraphicsSceneMouseRelease: {
        auto* release = static_cast<QGraphicsSceneMouseEvent*>(event);
        // A click, not the end of a selection dragged over the text.
        if (m_pressed && release->button() == Qt::LeftButton &&
            (release->scenePos() - m_pressAt).manhattanLength() < 4) {
            const int owner = ownerAt(mapFromScene(release->scenePos()));
            if (owner >= 0)
                Q_EMIT cardClicked(owner);
        }
        m_pressed = false;
        break;
    }
    default:
        break;
    }
    return false; // the text gets every event as before
}

} // namespace yz::notes
