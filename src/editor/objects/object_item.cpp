/*
 * A scene item for one document object. Its size comes from the object's geometry, converted from
 * tenths of a millimetre to pixels, and it is drawn through ObjectPainter with a look built once.
 * The end of a drag, a double click and a context-menu request are passed out through callbacks
 * set by its owner.
 */
#include "editor/objects/object_item.h"

#include "editor/objects/object_painter.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace yz::editor {

ObjectItem::ObjectItem(int index, const EwdObject& object, std::function<void()> moved,
                       std::function<void()> doubleClicked)
    : m_index(index), m_object(object), m_moved(std::move(moved)), m_doubleClicked(std::move(doubleClicked)) {
    m_size = QSizeF(ObjectPainter::toPixels(object.geometry.width()),
                    ObjectPainter::toPixels(object.geometry.height()));
    setFlags(ItemIsSelectable | ItemIsMovable);
    setAcceptedMouseButtons(Qt::LeftButton);
    m_look = ObjectLook::of(object, m_size);
}

QRectF ObjectItem::boundingRect() const {
    // The 3 px margin covers the dashed selection frame, which is drawn 2 px outside the object,
    // so it is repainted with the item.
    return QRectF(QPointF(), m_size).adjusted(-3, -3, 3, 3);
}

void ObjectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    ObjectPainter::paint(painter, m_object, QRectF(QPointF(), m_size), &m_look);
    if (option->state & QStyle::State_Selected) {
        painter->save();
        painter->setPen(QPen(QColor(0x20, 0x60, 0xD0), 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(QPointF(), m_size).adjusted(-2, -2, 2, 2));
        painter->restore();
    }
}

void ObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    // This is read before the base handler runs. A release at the press point is a click and does
    // not report a move.
    const bool dragged = event->buttonDownScenePos(Qt::LeftButton) != event->scenePos();
    QGraphicsItem::mouseReleaseEvent(event);
    if (dragged && m_moved)
        m_moved();
}

} // namespace yz::editor

namespace yz::editor {

void ObjectItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsItem::mouseDoubleClickEvent(event);
    if (m_doubleClicked)
        m_doubleClicked();
}

void ObjectItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
    // Without a menu callback the event is ignored, so it can go to whatever lies below.
    if (!m_menuRequest) {
        event->ignore();
        return;
    }
    event->accept();
    m_menuRequest(event->screenPos());
}

} // namespace yz::editor
