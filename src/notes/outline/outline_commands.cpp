/*
 * Docks the outline panel into the main window, opens the outline window on demand, and passes the
 * catalog's edits on to both. The panel is made once in the constructor, docked on the right and
 * hidden. The window is made on the first showView() and deleted when closed; the QPointer then
 * reads null, so the next call builds it again. Renames, removals and restores are applied to the
 * outline files through OutlineFollower, and any problem goes out as notice() instead of a prompt.
 */
#include "outline_commands.h"

#include "notes/outline/outline_follower.h"
#include "notes/outline/outline_panel.h"
#include "notes/outline/outline_view.h"
#include "platform/prompter.h"

#include <QMainWindow>

namespace yz::notes {

OutlineCommands::OutlineCommands(Host host, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_panel(new OutlinePanel(m_host.booksFolder, m_host.window)) {
    m_host.window->addDockWidget(Qt::RightDockWidgetArea, m_panel);
    m_panel->hide();
}

OutlineCommands::~OutlineCommands() = default;

OutlineView* OutlineCommands::view() const {
    return m_view;
}

void OutlineCommands::setPanelShown(bool shown) {
    m_panel->setVisible(shown);
    if (shown)
        m_panel->raise();
}

void OutlineCommands::showView() {
    if (!m_view) {
        m_view = new OutlineView(m_host.booksFolder, m_host.window);
        // Deletion on close is what lets m_view become null, so view() and showView() see a closed
        // window as never made.
        m_view->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_view, &OutlineView::chapterOpenRequested, this, &OutlineCommands::chapterOpenRequested);
        connect(m_view, &OutlineView::orderChanged, this, &OutlineCommands::entriesChanged);
        connect(m_view, &OutlineView::chapterMoved, this, [this](const QString& from, const QString& to) {
            // The panel may be holding the chapter that moved.
            m_panel->follow(from, to);
            Q_EMIT chapterMoved(from, to);
        });
        connect(m_view, &OutlineView::failed, this, [this](const QString& message) {
            if (m_host.prompter)
                m_host.prompter->warn(message);
        });
        // currentBook is optional; without it the window opens with an empty book path.
        m_view->showBook(m_host.currentBook ? m_host.currentBook() : QString());
    }
    m_view->show();
    m_view->raise();
    m_view->activateWindow();
}

void OutlineCommands::shutdown() {
    QString problem;
    // The warning needs a prompter; without one, a failed flush passes silently.
    if (!m_panel->flush(&problem) && m_host.prompter)
        m_host.prompter->warn(problem + QStringLiteral("\n\n大纲面板里这次改动的文字没能保存。"));
}

void OutlineCommands::documentFileChanged(const QString& path) {
    m_panel->setChapter(path);
}

void OutlineCommands::entryRenamed(const QString& oldPath, const QString& newPath) {
    // The outline files are updated first, then the panel moves what it holds to the new path.
    report(OutlineFollower(m_host.booksFolder).renamed(oldPath, newPath));
    m_panel->follow(oldPath, newPath);
}

void OutlineCommands::entryRemoved(const QString& path) {
    // Written while its folder is still there, then kept aside with the rest.
    m_panel->entryRemoved(path);
    report(OutlineFollower(m_host.booksFolder).removed(path));
}

void OutlineCommands::entryReturned(const QString& path) {
    report(OutlineFollower(m_host.booksFolder).returned(path));
}

void OutlineCommands::report(const QString& problem) {
    // The catalog's edit itself went through; the outline not following is
    // worth a word, not a box in the middle of the author's work.
    if (!problem.isEmpty())
        Q_EMIT notice(problem);
}

} // namespace yz::notes
