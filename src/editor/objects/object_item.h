#pragma once

#include "editor/ewd/ewd_content.h"

#include <QGraphicsItem>
#include <QImage>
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

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    int m_index;
    EwdObject m_object;
    QSizeF m_size;
    QImage m_picture; // a picture object's picture, decoded once
    std::function<void()> m_moved;
    std::function<void()> m_doubleClicked;
};

} // namespace yz::editor
