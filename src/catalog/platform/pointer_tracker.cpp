#include "catalog/platform/pointer_tracker.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>

namespace yz::catalog {

PointerTracker::PointerTracker(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

QPoint PointerTracker::position() const {
    return m_known ? m_position : QCursor::pos();
}

bool PointerTracker::eventFilter(QObject* watched, QEvent* event) {
    // What the window system says reaches a window first; a widget's events
    // may be made up by the program itself.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        m_known = true;
        m_position = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        break;
    case QEvent::Enter:
        m_known = true;
        m_position = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
        break;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        // Gone to another program's window, or the window moved from under
        // a pointer that stood still: ask the server until the next move.
        m_known = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace yz::catalog
