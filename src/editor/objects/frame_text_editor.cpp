/*
 * A text item for editing a frame's words that never draws smaller than the frame, covers what
 * lies beneath it with white, outlines itself with a dashed line and turns Esc into a signal.
 */
#include "editor/objects/frame_text_editor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace yz::editor {

FrameTextEditor::FrameTextEditor(const QSizeF& frame) : m_frame(frame) {
    setObjectName(QStringLiteral("frameTextEditor"));
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setDefaultTextColor(Qt::black);
    // Lines wrap at the frame's width, so more text makes the item taller rather than wider.
    setTextWidth(frame.width());
}

QRectF FrameTextEditor::boundingRect() const {
    // The 2-pixel margin holds the dashed outline, which is drawn 1 pixel outside the area.
    return QGraphicsTextItem::boundingRect().united(QRectF(QPointF(), m_frame)).adjusted(-2, -2, 2, 2);
}

void FrameTextEditor::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    const QRectF area = QGraphicsTextItem::boundingRect().united(QRectF(QPointF(), m_frame));
    painter->fillRect(area, Qt::white);
    QGraphicsTextItem::paint(painter, option, widget);
    painter->setPen(QPen(QColor(0x20, 0x60, 0xD0), 1, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(area.adjusted(-1, -1, 1, 1));
}

void FrameTextEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Accepted and not passed on, so the base item does nothing with Esc.
        event->accept();
        Q_EMIT escapePressed();
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
}

} // namespace yz::editor
