#include "main_window.h"

#include "editor/document_editor.h"
#include "main_menu.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>

namespace yz::app {

MainWindow::MainWindow(Prompter* prompter, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("砚舟    免费版"));
    setGeometry(50, 50, 641, 492);
    auto* desk = new QWidget(this);
    setCentralWidget(desk);
    m_editor = new editor::DocumentEditor(prompter, desk);
    m_editor->setObjectName(QStringLiteral("办公组件1"));
    m_menu = std::make_unique<MainMenu>(menuBar());
    // The text view would take Ctrl+Z for its own undo before the menu sees
    // it; the key belongs to the item "撤消".
    if (QWidget* view = m_editor->textView())
        view->installEventFilter(this);
    placeEditor();
}

MainWindow::~MainWindow() = default;

QRect MainWindow::editorGeometryFor(const QSize& outerSize) {
    return QRect(2, 2, outerSize.width() - 20, outerSize.height() - 60);
}

void MainWindow::placeEditor() {
    m_editor->setGeometry(editorGeometryFor(frameGeometry().size()));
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
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace yz::app
