#pragma once

#include <QObject>
#include <QPointF>

class QGraphicsLineItem;
class QLabel;

namespace yz::editor {

class PageView;

// The table-line modes of the page view: while drawing, a drag along a cell
// edge draws it; while erasing, a click takes the edge under it away. The
// mouse goes to TableLineTool instead of the text; the cursor and a hint at
// the view's top show the mode. Esc leaves it; so do a click outside every
// table and a key that types, which then go to the text as usual, so the
// author is never left typing where the caret was before.
class TableLineInput : public QObject {
    Q_OBJECT
public:
    enum class Mode { Off, Draw, Erase };

    explicit TableLineInput(PageView* view);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    // How far from a line, in screen pixels, a click or drag still meets it.
    static constexpr qreal reach = 6;
    // The line that follows the mouse while a drag is under way; null else.
    const QGraphicsLineItem* rubberLine() const { return m_rubber; }
    // The hint that names the mode; hidden while it is off.
    const QLabel* hint() const { return m_hint; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointF textPoint(const QPointF& viewportPoint) const;
    qreal tolerance() const;
    void followDrag(const QPointF& viewportPoint);
    void endDrag();

    PageView* m_view;
    Mode m_mode = Mode::Off;
    QPointF m_pressed;
    bool m_dragging = false;
    QPointF m_pressedInScene;
    QGraphicsLineItem* m_rubber = nullptr;
    QLabel* m_hint = nullptr;
};

} // namespace yz::editor
