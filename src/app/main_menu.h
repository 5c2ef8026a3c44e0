#pragma once

#include "command_table.h"

#include <QAction>
#include <QHash>
#include <QSet>
#include <QString>

class QMenu;
class QMenuBar;

namespace yz::app {

// The main window's whole menu tree, built from the command table. Items are
// reached through their Command; menus (for their entries) through their
// path of texts.
class MainMenu {
public:
    explicit MainMenu(QMenuBar* bar);

    // Never null: every Command has its item.
    QAction* action(Command id) const;
    QMenu* menu(const QString& path) const;
    QMenuBar* bar() const { return m_bar; }

    // Runs `handler` whenever the command is chosen (menu or shortcut).
    template <typename Handler> void on(Command id, const QObject* context, Handler&& handler) {
        QObject::connect(action(id), &QAction::triggered, context, std::forward<Handler>(handler));
        m_handled.insert(id);
    }
    // Whether on() was called for the command.
    bool hasHandler(Command id) const { return m_handled.contains(id); }

    // The texts of a menu's entries in order, "-" for a separator.
    QStringList entries(const QString& menuPath) const;

private:
    QMenu* menuAt(const QString& path);

    QMenuBar* m_bar;
    QHash<Command, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QSet<Command> m_handled;
};

} // namespace yz::app
