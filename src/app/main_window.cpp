#include "main_window.h"

#include "editor/document_editor.h"
#include "main_menu.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenuBar>

namespace yz::app {

MainWindow::MainWindow(Prompter* prompter, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("砚舟    免费版"));
    setGeometry(50, 50, 641, 492);
    auto* desk = new QWidget(this);
    setCentralWidget(desk);
    // A panel docked beside the page narrows the desk; the editor follows.
    desk->installEventFilter(this);
    m_editor = new editor::DocumentEditor(prompter, desk);
    m_editor->setObjectName(QStringLiteral("办公组件1"));
    m_menu = std::make_unique<MainMenu>(menuBar());
    // The window holds every item too, so their keys work while the menu
    // bar is hidden (专注模式): a hidden menu bar's items take no keys.
    for (const CommandTable::Entry& entry : CommandTable::commands())
        addAction(m_menu->action(entry.id));
    desk->installEventFilter(this);
    // The text view would take Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z for its own
    // undo and redo before the menu sees them; the keys belong to the items
    // "撤消" and "重做", which take back objects too.
    if (QWidget* view = m_editor->textView())
        view->installEventFilter(this);
    desk->installEventFilter(this);
    placeEditor();
}

MainWindow::~MainWindow() = default;

QRect MainWindow::editorGeometryFor(const QSize& outerSize) {
    return QRect(2, 2, outerSize.width() - 20, outerSize.height() - 60);
}

void MainWindow::placeEditor() {
    if (m_editorFills && centralWidget()) {
        m_editor->setGeometry(centralWidget()->rect());
        return;
    }
    QSize outer = frameGeometry().size();
    for (const QDockWidget* dock : findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        if (dock->isVisible() && !dock->isFloating()) {
            // The docks' width, separators included, is what the desk lacks.
            outer.rwidth() -= width() - centralWidget()->width();
            break;
        }
    }
    // A panel docked beside the page narrows the desk: the editor stays
    // inside what is left of it.
    QRect place = editorGeometryFor(outer);
    if (QWidget* desk = centralWidget())
        place = place.intersected(desk->rect());
    m_editor->setGeometry(place);
}

void MainWindow::setEditorFillsWindow(bool fills) {
    m_editorFills = fills;
    placeEditor();
}

void MainWindow::toggleFullScreen() {
    // The maximised flag stays beside the full-screen one, so leaving full
    // screen brings back the window as it was.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
    syncFullScreenCheck();
}

void MainWindow::syncFullScreenCheck() {
    m_menu->action(Command::FullScreen)->setChecked(isFullScreen());
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        syncFullScreenCheck();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    Q_EMIT closing();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeEditor();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        placeEditor();
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        const auto held = [&pressed, this](Command id) {
            return m_menu->action(id)->shortcuts().contains(pressed);
        };
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) || held(Command::Undo) ||
            held(Command::Redo)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace yz::app
