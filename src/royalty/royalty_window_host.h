#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace yz {
class Launcher;
class Prompter;
} // namespace yz

namespace yz::royalty {

class RoyaltyWindow;

// Keeps one royalty window at a time for the main menu's "稿费计算工具".
class RoyaltyWindowHost : public QObject {
    Q_OBJECT
public:
    RoyaltyWindowHost(Prompter* prompter, Launcher* launcher, QWidget* mainWindow, QObject* parent = nullptr);

    // Opens a new, empty royalty window, or brings the open one forward.
    RoyaltyWindow* showOrRaise();
    // The open window, or null once it was closed.
    RoyaltyWindow* window() const { return m_window; }

private:
    Prompter* m_prompter;
    Launcher* m_launcher;
    QWidget* m_mainWindow;
    QPointer<RoyaltyWindow> m_window;
};

} // namespace yz::royalty
