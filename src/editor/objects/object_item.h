#pragma once

#include "editor/ewd/ewd_content.h"
#include "editor/objects/object_look.h"

#include <QGraphicsItem>
#include <QPoint>
#include <functional>

namespace yz::editor {

// One floating object on the desk: drawn by ObjectPainter, selectable and
// movable with the mouse. It tells its layer when a move ends.
class ObjectItem : public QGraphicsItem {
public:
    ObjectItem(int index, const EwdObject& object, std::function<void()> moved,
               std::function<void()> doubleClicked = {});

    int index() const { return m_index; }
    const EwdObject& object() const { return m_object; }
    QSizeF size() const { return m_size; }
    // Asked for the object's right-click menu at a point of the screen.
    void setMenuRequest(std::function<void(QPoint)> request) { m_menuRequest = std::move(request); }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    int m_index;
    EwdObject m_object;
    QSizeF m_size;
    ObjectLook m_look; // made once, drawn on every paint
    std::function<void()> m_moved;
    std::function<void()> m_doubleClicked;
    std::function<void(QPoint)> m_menuRequest;
};

} // namespace yz::editor
