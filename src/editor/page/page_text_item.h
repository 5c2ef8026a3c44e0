#pragma once

#include <QGraphicsTextItem>

namespace yz::editor {

// The text of the current sheet on the desk. A plain QGraphicsTextItem
// outlines itself with a dashed frame while it has the focus, which on a
// page would frame the whole document; this one draws only the text.
class PageTextItem : public QGraphicsTextItem {
public:
    using QGraphicsTextItem::QGraphicsTextItem;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

} // namespace yz::editor
