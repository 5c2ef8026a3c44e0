/*
 * Turns mouse and key events on the page view into table-line edits while a mode is on. setMode
 * puts an event filter on the view and its viewport when leaving Off and takes both away on
 * returning to Off, so eventFilter sees events only while a mode is active. A left press inside a
 * table either erases the edge under it at once or starts a drag. Moves redraw a dashed rubber
 * line in scene coordinates, and the release hands the press and release points, in the text
 * item's coordinates, to TableLineTool::draw.
 */
#include "editor/tables/table_line_input.h"

#include "editor/page/page_view.h"
#include "editor/tables/table_line_tool.h"

#include <QBitmap>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace yz::editor {

namespace {

// A small eraser, tilted, with its working corner at the hot spot.
QCursor eraserCursor() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shape is drawn about the pixmap's centre and turned 45 degrees, so the body and white
    // tip lie along a diagonal.
    painter.translate(12, 12);
    painter.rotate(-45);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0xF0, 0x80, 0x90));
    painter.drawRect(QRectF(-10, -5, 13, 10));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(3, -5, 7, 10));
    painter.end();
    return QCursor(pixmap, 3, 20);
}

} // namespace

TableLineInput::TableLineInput(PageView* view) : QObject(view), m_view(view) {
    m_hint = new QLabel(view);
    m_hint->setObjectName(QStringLiteral("表格线提示"));
    m_hint->setStyleSheet(
        QStringLiteral("QLabel { background: #fff8c0; color: black; border: 1px solid #a08000;"
                       " padding: 3px 8px; }"));
    // Without this the label, a child of the view lying over the viewport's top, would take clicks
    // meant for a table under it.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint->hide();
}

void TableLineInput::setMode(Mode mode) {
    // Returning on an unchanged mode keeps the filters from being installed twice.
    if (mode == m_mode)
        return;
    // Filters go on only on the way out of Off; between Draw and Erase they stay as they are.
    if (m_mode == Mode::Off) {
        m_view->viewport()->installEventFilter(this);
        m_view->installEventFilter(this);
    }
    m_mode = mode;
    // Any drag under way ends on every change of mode, and its rubber line with it.
    endDrag();
    switch (mode) {
    case Mode::Off:
        m_view->viewport()->removeEventFilter(this);
        m_view->removeEventFilter(this);
        m_view->viewport()->unsetCursor();
        m_hint->hide();
        return;
    case Mode::Draw:
        m_view->viewport()->setCursor(Qt::CrossCursor);
        m_hint->setText(QStringLiteral("画表格线：沿单元格的边拖动鼠标画线；按 Esc 结束"));
        break;
    case Mode::Erase:
        m_view->viewport()->setCursor(eraserCursor());
        m_hint->setText(QStringLiteral("擦除表格线：单击要擦掉的线；按 Esc 结束"));
        break;
    }
    // adjustSize comes before centring, so the width used is the new text's: left edge at (view
    // width − hint width) / 2, 4 pixels down.
    m_hint->adjustSize();
    m_hint->move((m_view->width() - m_hint->width()) / 2, 4);
    m_hint->raise();
    m_hint->show();
}

QPointF TableLineInput::textPoint(const QPointF& viewportPoint) const {
    // Viewport to scene to the text item's own coordinates, the ones TableLineTool measures in;
    // the point is rounded to whole pixels on the way.
    return m_view->textItem()->mapFromScene(m_view->mapToScene(viewportPoint.toPoint()));
}

void TableLineInput::followDrag(const QPointF& viewportPoint) {
    // The rubber line lives in scene coordinates, from the press to where the mouse is now.
    const QPointF now = m_view->mapToScene(viewportPoint.toPoint());
    if (!m_rubber) {
        // A thin dashed line over pages and objects, so the author sees the
        // edge the drag will draw before letting go.
        m_rubber = m_view->scene()->addLine(QLineF(m_pressedInScene, now), QPen(Qt::blue, 0, Qt::DashLine));
        // Pen width 0 is cosmetic, one pixel at any zoom; the high z keeps the line above
        // everything else in the scene.
        m_rubber->setZValue(1e6);
    } else {
        m_rubber->setLine(QLineF(m_pressedInScene, now));
    }
}

void TableLineInput::endDrag() {
    m_dragging = false;
    // Deleting the item takes it out of the scene; a null m_rubber, when no move came, is fine to
    // delete.
    delete m_rubber;
    m_rubber = nullptr;
}

qreal TableLineInput::tolerance() const {
    // At zoom() 200 the 6-pixel reach is 3 text units and at 50 it is 12, so the reach on screen
    // stays the same.
    return reach * 100.0 / m_view->zoom();
}

bool TableLineInput::eventFilter(QObject* watched, QEvent* event) {
    if (m_mode == Mode::Off)
        return false;
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            setMode(Mode::Off);
            return true;
        }
        // Typing means writing: the mode ends and the key goes to the text.
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            setMode(Mode::Off);
        // Keys that type nothing, such as arrows, leave the mode on and still reach the view.
        return false;
    }
    // The hint is centred again when the view's width changes; the event then goes on to the view.
    if (watched == m_view && event->type() == QEvent::Resize)
        m_hint->move((m_view->width() - m_hint->width()) / 2, 4);
    if (watched != m_view->viewport())
        return false;
    QTextDocument* text = m_view->textItem()->document();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons are swallowed, so they neither move the caret nor end the mode.
        if (mouse->button() != Qt::LeftButton)
            return true;
        m_pressed = textPoint(mouse->position());
        // The press is kept twice: in text coordinates for the tool, in scene coordinates for the
        // rubber line.
        m_pressedInScene = m_view->mapToScene(mouse->position().toPoint());
        // A click away from every table is a click into the text: the mode
        // ends and the click places the caret as usual.
        if (!TableLineTool::tableAt(text, m_pressed, tolerance())) {
            setMode(Mode::Off);
            return false;
        }
        // Erasing acts on the press itself; drawing waits for the release.
        if (m_mode == Mode::Erase)
            TableLineTool::erase(text, m_pressed, tolerance());
        else
            m_dragging = true;
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging)
            followDrag(static_cast<QMouseEvent*>(event)->position());
        // Moves are swallowed even without a drag, so the text underneath gets none of them while
        // a mode is on.
        return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_dragging) {
            endDrag();
            // The rubber line goes first; draw then takes the release point, and a drag shorter
            // than tolerance() draws the single edge under it.
            TableLineTool::draw(text, m_pressed, textPoint(mouse->position()), tolerance());
        }
        // A release without a drag, or of another button, is swallowed as well.
        return true;
    }
    default:
        return false;
    }
}

} // namespace yz::editor
