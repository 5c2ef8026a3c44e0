/*
 * Remembers the last top-level window that took keyboard focus, from QApplication::focusChanged,
 * and owner tries the active window, that remembered one and the fallback in turn. Prompts carry a
 * dynamic property so they are never remembered.
 */
#include "used_window.h"

#include "dialog_placement.h"

#include <QApplication>
#include <QWidget>

namespace yz {

namespace {
const char* const kPrompt = "yzPrompt";

bool shown(const QWidget* window) {
    return window && window->isVisible() && !window->isMinimized();
}
} // namespace

UsedWindow::UsedWindow(QObject* parent) : QObject(parent) {
    // Only a QApplication reports focus changes; otherwise nothing connects and m_last stays null.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { focusChanged(now); });
}

void UsedWindow::markAsPrompt(QWidget* dialog) {
    dialog->setProperty(kPrompt, true);
}

void UsedWindow::focusChanged(QWidget* now) {
    if (!now)
        return;
    QWidget* window = now->window();
    // Menus, tool tips and the edge button pass by; nobody works in them.
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Tool || window->property(kPrompt).toBool())
        return;
    m_last = window;
}

QWidget* UsedWindow::owner(QWidget* fallback) const {
    QWidget* active = DialogPlacement::owner(nullptr);
    if (active)
        return active;
    // m_last is a QPointer, so a destroyed window reads as null; a hidden or minimized one is
    // passed over too.
    if (shown(m_last))
        return m_last;
    return fallback;
}

} // namespace yz
