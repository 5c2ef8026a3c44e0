#pragma once

#include "about_window.h"
#include "help_window.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace yz {
class DataDir;
class Launcher;
class Prompter;
} // namespace yz

namespace yz::app {

class MainMenu;

// The menu "我的(&H)": the maker's links, the help file and 关于砚舟.
class HelpCommands : public QObject {
    Q_OBJECT
public:
    // The help window belongs to `window`.
    HelpCommands(const DataDir& dir, Launcher* launcher, Prompter* prompter, MainMenu* menu, QWidget* window,
                 QObject* parent);

    HelpWindow* helpWindow() const { return m_helpWindow; }
    AboutWindow* aboutWindow() const { return m_aboutWindow; }

public Q_SLOTS:
    // Shows the manual in the help window, one window at a time.
    void showManual();
    // "关于砚舟": one window at a time, not modal.
    void showAbout();

private:
    const DataDir& m_dir;
    Launcher* m_launcher;
    Prompter* m_prompter;
    QPointer<QWidget> m_window;
    QPointer<HelpWindow> m_helpWindow;
    QPointer<AboutWindow> m_aboutWindow;
};

} // namespace yz::app
