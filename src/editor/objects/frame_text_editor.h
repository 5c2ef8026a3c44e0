#pragma once

#include <QGraphicsTextItem>

namespace yz::editor {

// The rich-text editor laid over a text frame while its words are edited:
// white like the frame, at least the frame's size, growing downwards while
// the author writes more than fits. Esc ends the editing.
class FrameTextEditor : public QGraphicsTextItem {
    Q_OBJECT
public:
    explicit FrameTextEditor(const QSizeF& frame);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    void escapePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSizeF m_frame;
};

} // namespace yz::editor
