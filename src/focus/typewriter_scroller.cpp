/*
 * Keeps the caret's line at the vertical middle of the view. Key presses, input-method events,
 * viewport clicks and resizes, and document edits all go through schedule(), which restarts a
 * zero-interval single-shot timer. Several triggers in one event-loop pass therefore lead to a
 * single centreNow(), which sets the margin and then moves the scroll bar.
 */
#include "typewriter_scroller.h"

#include "editor/editor_document.h"
#include "editor/page/page_view.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>

namespace yz::focus {

TypewriterScroller::TypewriterScroller(editor::PageView* view, QObject* parent)
    : QObject(parent), m_view(view), m_later(new QTimer(this)) {
    // After the key has been typed and the text laid out anew.
    m_later->setSingleShot(true);
    m_later->setInterval(0);
    connect(m_later, &QTimer::timeout, this, &TypewriterScroller::centreNow);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view->document(), &editor::EditorDocument::edited, this, &TypewriterScroller::schedule);
}

void TypewriterScroller::setEnabled(bool enabled) {
    // Nothing happens when the state is unchanged or the view is gone.
    if (enabled == m_enabled || !m_view)
        return;
    m_enabled = enabled;
    if (enabled) {
        centreNow();
    } else {
        m_later->stop();
        // Turning the feature off removes the half-screen margin as well.
        m_view->setVerticalMargin(0);
    }
}

void TypewriterScroller::schedule() {
    if (m_enabled)
        m_later->start();
}

void TypewriterScroller::updateMargin() {
    const qreal scale = m_view->zoom() / 100.0;
    // The margin is in scene units: an 800-pixel viewport at 200% zoom gives 800 / 2 / 2 = 200,
    // which is 400 pixels on screen.
    m_view->setVerticalMargin(m_view->viewport()->height() / 2.0 / scale);
}

void TypewriterScroller::centreNow() {
    if (!m_enabled || !m_view)
        return;
    updateMargin();
    const QRectF caret = m_view->caretRect();
    if (caret.isNull())
        return;
    const int y = m_view->mapFromScene(caret.center()).y();
    QScrollBar* bar = m_view->verticalScrollBar();
    // If the caret's centre is at y = 650 in an 800-pixel viewport, the scroll value grows by 650
    // − 400 = 250.
    bar->setValue(bar->value() + y - m_view->viewport()->height() / 2);
}

bool TypewriterScroller::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
        if (watched == m_view)
            schedule();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::Resize:
        if (m_view && watched == m_view->viewport())
            schedule();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace yz::focus
