/*
 * Paints the text through the base class, using a copy of the style option with its focus and
 * selected states cleared.
 */
#include "editor/page/page_text_item.h"

#include <QStyle>
#include <QStyleOptionGraphicsItem>

namespace yz::editor {

void PageTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
    QGraphicsTextItem::paint(painter, &plain, widget);
}

} // namespace yz::editor
