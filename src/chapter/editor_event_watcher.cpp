#include "editor_event_watcher.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace yz::chapter {

namespace {

// Opening a menu or a popup does not take the focus from the editor in the
// author's eyes (the caret stays where it was), so it is no focus change here.
bool isMenuFocusChange(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

} // namespace

EditorEventWatcher::EditorEventWatcher(QObject* parent) : QObject(parent) {}

void EditorEventWatcher::watch(QWidget* view) {
    if (!view)
        return;
    m_view = view;
    m_mouseSource = view;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view))
        m_mouseSource = area->viewport();
    m_view->installEventFilter(this);
    if (m_mouseSource != m_view)
        m_mouseSource->installEventFilter(this);
}

bool EditorEventWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_mouseSource && event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Q_EMIT leftPressed();
        return QObject::eventFilter(watched, event);
    }
    // A press the viewport leaves unhandled travels on to the view; it was
    // seen once already.
    if (watched != m_view)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!isMenuFocusChange(event))
            Q_EMIT focusGained();
        break;
    case QEvent::FocusOut:
        if (!isMenuFocusChange(event))
            Q_EMIT focusLost();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both Enter keys have the key code 13.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            Q_EMIT enterPressed();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace yz::chapter
