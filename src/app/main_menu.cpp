/*
 * Builds the menu bar from CommandTable. The top menus are made first, then each layout entry
 * becomes a separator or an action in the menu named by its slash-separated path, which is created
 * when first needed. Actions are kept by Command and menus by path, and entries reads a menu back
 * as texts.
 */
#include "main_menu.h"

#include <QMenu>
#include <QMenuBar>

namespace yz::app {

MainMenu::MainMenu(QMenuBar* bar) : m_bar(bar) {
    // Making these first fixes their order on the bar, whatever order the layout lists entries in.
    for (const QString& top : CommandTable::topMenus())
        menuAt(top);
    for (const CommandTable::Entry& entry : CommandTable::layout()) {
        QMenu* menu = menuAt(entry.menu);
        if (entry.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(entry.text);
        if (!entry.shortcuts.isEmpty()) {
            a->setShortcuts(entry.shortcuts);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        a->setCheckable(entry.checkable);
        // Each command id must appear only once in the layout.
        Q_ASSERT(!m_actions.contains(entry.id));
        m_actions.insert(entry.id, a);
    }
}

QAction* MainMenu::action(Command id) const {
    QAction* a = m_actions.value(id);
    Q_ASSERT(a);
    return a;
}

QMenu* MainMenu::menu(const QString& path) const {
    return m_menus.value(path);
}

// This works recursively. For "A/B/C", menu A is made on the bar, B inside A, then C inside B.
// Each full path is cached, so it is made only once.
QMenu* MainMenu::menuAt(const QString& path) {
    if (QMenu* m = m_menus.value(path))
        return m;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QMenu* m = slash < 0 ? m_bar->addMenu(path) : menuAt(path.left(slash))->addMenu(path.mid(slash + 1));
    m_menus.insert(path, m);
    return m;
}

QStringList MainMenu::entries(const QString& menuPath) const {
    QStringList out;
    const QMenu* m = menu(menuPath);
    // An unknown path gives an empty list.
    if (!m)
        return out;
    for (const QAction* a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace yz::app
