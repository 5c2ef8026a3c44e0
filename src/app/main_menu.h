#pragma once

#include <QHash>
#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

namespace yz::app {

// The main window's whole menu tree. Items are found by their path of texts
// ("文件(&F)/打开(&O)...") or, where the text is unique, by the text alone.
class MainMenu {
public:
    explicit MainMenu(QMenuBar* bar);

    QAction* action(const QString& pathOrText) const;
    QMenu* menu(const QString& path) const;
    QMenuBar* bar() const { return m_bar; }

    // The texts of a menu's entries in order, "-" for a separator.
    QStringList entries(const QString& menuPath) const;

private:
    void build();
    QMenu* addMenu(QMenu* parent, const QString& parentPath, const QString& text);
    QAction* addItem(QMenu* menu, const QString& menuPath, const QString& text,
                     const QKeySequence& shortcut = {});

    QMenuBar* m_bar;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QAction*> m_byText; // null where the text is not unique
    QHash<QString, QMenu*> m_menus;
};

} // namespace yz::app
