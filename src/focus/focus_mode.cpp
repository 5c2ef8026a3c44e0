/*
 * Puts the main window into a full-screen writing mode and takes it back out again. enter() saves
 * the window's state, geometry, bar and dock visibility and the desk colour in m_before, hides
 * those bars, goes full screen and installs an application-wide event filter; leave() restores
 * everything from that same record. While the mode is on, the filter brings a bar back when the
 * pointer nears an edge, turns an Esc that nothing else took into requestLeave(), and keeps the
 * two labels in place on resize. requestLeave() asks the leave guard first. Typewriter scrolling
 * uses one of two settings, depending on whether the mode is on.
 */
#include "focus_mode.h"

#include "editor/document_editor.h"
#include "editor/page/page_view.h"
#include "platform/log_categories.h"
#include "typewriter_scroller.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace yz::focus {

namespace {
// How near the pointer must come to the top or bottom edge to bring a bar
// back, and how far it must go before the bar goes again.
constexpr int kEdge = 3;
// With a 24-pixel menu bar, the bar appears once y ≤ 3 and goes again only when y passes 36, so a
// pointer resting just under the bar does not make it flicker.
constexpr int kSlack = 12;
// Gap in pixels between the corner label and the right and bottom edges of the central widget.
constexpr int kCornerMargin = 14;
} // namespace

// The settings are read once here. The typewriter starts with the outside setting because the mode
// starts off.
FocusMode::FocusMode(const Host& host, QObject* parent)
    : QObject(parent), m_host(host), m_settings(FocusSettings::read(host.settingsPath)),
      m_typewriter(new TypewriterScroller(host.editor->pageView(), this)), m_cornerTimer(new QTimer(this)),
      m_noticeTimer(new QTimer(this)) {
    // Both labels are children of the central widget, so they float over the editor inside the
    // window's client area.
    QWidget* inside = m_host.window->centralWidget();
    m_corner = new QLabel(inside);
    m_corner->setObjectName(QStringLiteral("专注字数标签"));
    // Clicks pass through the labels to the page beneath.
    m_corner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_corner->setTextFormat(Qt::PlainText);
    m_corner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_corner->hide();
    m_notice = new QLabel(inside);
    m_notice->setObjectName(QStringLiteral("专注提示标签"));
    m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->hide();
    m_cornerTimer->setInterval(500);
    connect(m_cornerTimer, &QTimer::timeout, this, &FocusMode::refreshCorner);
    m_noticeTimer->setSingleShot(true);
    // The single-shot timer restarts on every showNotice(), so a notice hides 8 seconds after the
    // last one was shown.
    m_noticeTimer->setInterval(8000);
    connect(m_noticeTimer, &QTimer::timeout, m_notice, &QWidget::hide);
    m_typewriter->setEnabled(m_settings.typewriterOutside);
}

FocusMode::~FocusMode() {
    // The filter is installed in enter(). Removing it here as well keeps a destroyed object from
    // staying installed if it dies while the mode is on; Qt ignores the call when the filter was
    // never installed.
    qApp->removeEventFilter(this);
}

void FocusMode::enter() {
    // A second enter() would overwrite m_before with the hidden, full-screen state, and leave()
    // could then no longer restore the window.
    if (m_active)
        return;
    QMainWindow* window = m_host.window;
    editor::PageView* view = m_host.editor->pageView();
    m_before = Before{};
    m_before.state = window->windowState();
    // For a maximised or full-screen window, normalGeometry() is the size under that state, which
    // is what leave() puts back.
    m_before.geometry =
        window->isMaximized() || window->isFullScreen() ? window->normalGeometry() : window->geometry();
    m_before.menuBar = !window->menuBar()->isHidden();
    m_before.statusBar = !window->statusBar()->isHidden();
    // Only direct children are recorded. QPointer lets a bar deleted meanwhile be skipped here and
    // in leave().
    for (QToolBar* bar : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        m_before.bars.append({bar, !bar->isHidden()});
    for (QDockWidget* dock : window->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        m_before.bars.append({dock, !dock->isHidden()});
    m_before.desk = view->deskColour();
    // This must be set before refreshCorner() below, which returns at once while the mode is off.
    m_active = true;

    if (m_host.keepFloatingAway)
        m_host.keepFloatingAway(true);
    window->menuBar()->hide();
    window->statusBar()->hide();
    for (const auto& [bar, shown] : m_before.bars)
        if (bar)
            bar->hide();
    if (m_host.fillWindow)
        m_host.fillWindow(true);
    if (m_host.pageColour)
        view->setDeskColour(m_host.pageColour());
    window->showFullScreen();
    styleOverlays();
    refreshCorner();
    m_corner->show();
    m_cornerTimer->start();
    // The filter is application-wide, so mouse moves over any child widget, not just the window,
    // reach revealEdges().
    qApp->installEventFilter(this);
    applyTypewriter();
    window->activateWindow();
    // Typing goes straight to the text without a click first.
    m_host.editor->textView()->setFocus(Qt::OtherFocusReason);
    qCInfo(lcStart) << "进入专注模式";
    Q_EMIT entered();
}

void FocusMode::leave() {
    if (!m_active)
        return;
    QMainWindow* window = m_host.window;
    // Cleared first so the event filter and refreshCorner() stop acting while the window is being
    // restored.
    m_active = false;
    qApp->removeEventFilter(this);
    m_cornerTimer->stop();
    m_noticeTimer->stop();
    m_corner->hide();
    m_notice->hide();
    m_host.editor->pageView()->setDeskColour(m_before.desk);
    if (m_host.fillWindow)
        m_host.fillWindow(false);
    window->menuBar()->setVisible(m_before.menuBar);
    window->statusBar()->setVisible(m_before.statusBar);
    for (const auto& [bar, shown] : m_before.bars)
        if (bar)
            bar->setVisible(shown);
    // The size it comes back to first, then the state: a maximised window
    // keeps the normal size it had under it.
    if (m_before.state & Qt::WindowFullScreen) {
        // The window was already full screen before entering, so it simply stays that way.
        window->showFullScreen();
    } else if (m_before.state & Qt::WindowMaximized) {
        window->setGeometry(m_before.geometry);
        window->showMaximized();
    } else {
        // Here the state goes first: showNormal() takes the window out of full screen, and the
        // saved geometry is then set on the normal window.
        window->showNormal();
        window->setGeometry(m_before.geometry);
    }
    if (m_host.keepFloatingAway)
        m_host.keepFloatingAway(false);
    // With m_active now false, this switches to the outside typewriter setting.
    applyTypewriter();
    qCInfo(lcStart) << "离开专注模式";
    Q_EMIT left();
}

bool FocusMode::requestLeave() {
    if (!m_active)
        return true;
    // A second F11 while the question is open asks nothing more.
    if (m_leaving)
        return false;
    // The guard may open a modal dialog whose event loop delivers another F11 or Esc; m_leaving
    // turns such a nested request away.
    m_leaving = true;
    const bool allowed = !m_leaveGuard || m_leaveGuard();
    m_leaving = false;
    if (allowed)
        leave();
    // This reports the resulting state, not the guard's answer: a refusing guard leaves m_active
    // true, so the call returns false.
    return !m_active;
}

void FocusMode::toggle() {
    if (m_active)
        requestLeave();
    else
        enter();
}

void FocusMode::refreshCorner() {
    if (!m_active)
        return;
    const QString text = m_cornerSource ? m_cornerSource() : QString();
    // The label is resized only when the text changes. Placement runs on every tick so the label
    // follows window changes.
    if (text != m_corner->text()) {
        m_corner->setText(text);
        m_corner->adjustSize();
    }
    placeOverlays();
}

void FocusMode::showNotice(const QString& text) {
    m_notice->setText(text);
    m_notice->adjustSize();
    placeOverlays();
    // Outside focus mode the text and timer are still set, but nothing is shown.
    m_notice->setVisible(m_active);
    m_notice->raise();
    m_noticeTimer->start();
}

bool FocusMode::typewriterOn() const {
    return m_active ? m_settings.typewriterInFocus : m_settings.typewriterOutside;
}

void FocusMode::setTypewriterOn(bool on) {
    (m_active ? m_settings.typewriterInFocus : m_settings.typewriterOutside) = on;
    QString error;
    // A failed write is only logged; the choice still applies for this run.
    if (!m_settings.write(m_host.settingsPath, &error))
        qCWarning(lcSave).noquote() << "没能记下打字机滚动的设置：" << error;
    applyTypewriter();
}

void FocusMode::applyTypewriter() {
    m_typewriter->setEnabled(typewriterOn());
    Q_EMIT typewriterChanged(typewriterOn());
}

void FocusMode::styleOverlays() {
    // Quiet figures in the page's own colours: dark on a light page, light
    // on a dark one, half see-through.
    const QColor page = m_host.pageColour ? m_host.pageColour() : QColor(Qt::white);
    // Lightness runs from 0 to 255. White (255) counts as light and gets black ink at alpha 130; a
    // page at 40 gets white ink at alpha 150.
    const bool light = page.lightness() >= 128;
    const QColor ink = light ? QColor(0, 0, 0, 130) : QColor(255, 255, 255, 150);
    // The background is the page colour itself at alpha 170, so the label blends into the page.
    const QString back =
        QStringLiteral("rgba(%1,%2,%3,170)").arg(page.red()).arg(page.green()).arg(page.blue());
    const QString inkText =
        QStringLiteral("rgba(%1,%2,%3,%4)").arg(ink.red()).arg(ink.green()).arg(ink.blue()).arg(ink.alpha());
    m_corner->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; padding: 4px 8px; border-radius: 4px; }")
            .arg(inkText, back));
    m_notice->setStyleSheet(
        QStringLiteral(
            "QLabel { color: %1; background: %2; padding: 10px 18px; border-radius: 6px; font-size: 16pt; }")
            .arg(light ? QStringLiteral("rgba(0,90,0,220)") : QStringLiteral("rgba(180,255,180,230)"), back));
}

void FocusMode::placeOverlays() {
    const QWidget* inside = m_host.window->centralWidget();
    // Bottom-right placement: with a 1920×1080 central widget and a 200×30 label, the label goes
    // to (1706, 1036).
    m_corner->move(inside->width() - m_corner->width() - kCornerMargin,
                   inside->height() - m_corner->height() - kCornerMargin);
    m_corner->raise();
    // The notice is centred horizontally, one eighth of the height down from the top.
    m_notice->move((inside->width() - m_notice->width()) / 2, inside->height() / 8);
}

void FocusMode::revealEdges(const QPoint& globalPosition) {
    QMainWindow* window = m_host.window;
    // y is taken in window coordinates, so 0 is the window's top edge.
    const int y = window->mapFromGlobal(globalPosition).y();
    const int height = window->height();
    // An open menu keeps its bar.
    const bool menuOpen = QApplication::activePopupWidget() != nullptr;
    QMenuBar* menu = window->menuBar();
    if (y <= kEdge && menu->isHidden())
        menu->show();
    else if (!menu->isHidden() && !menuOpen && y > menu->height() + kSlack)
        menu->hide();
    QStatusBar* status = window->statusBar();
    // With a 1080-pixel window and a 22-pixel status bar, the bar appears at y ≥ 1077 and hides
    // below 1046. Unlike the menu bar, an open popup does not keep it.
    if (y >= height - kEdge && status->isHidden())
        status->show();
    else if (!status->isHidden() && y < height - status->height() - kSlack)
        status->hide();
}

bool FocusMode::eventFilter(QObject* watched, QEvent* event) {
    // While the mode is off, every event passes through untouched.
    if (!m_active)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only widgets inside the main window count, so moving over a dialog or another top-level
        // window reveals nothing.
        if (widget && widget->window() == m_host.window)
            revealEdges(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        break;
    }
    case QEvent::KeyPress:
        // Esc that nothing inside the window wanted (a selected object, a
        // frame being edited, a popup or a dialog take it first) has come up
        // to the window itself.
        if (watched == m_host.window && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            requestLeave();
            // Returning true consumes the Esc, whether or not leaving was allowed.
            return true;
        }
        break;
    case QEvent::Resize:
        // The labels are re-placed because they are positioned from the central widget's size.
        if (watched == m_host.window->centralWidget())
            placeOverlays();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace yz::focus
