/*
 * Creates the royalty window on the first request and reuses it while open. The QPointer turns
 * null when the window deletes itself on close, so the next call builds a new, empty one.
 */
#include "royalty_window_host.h"

#include "royalty_window.h"

namespace yz::royalty {

RoyaltyWindowHost::RoyaltyWindowHost(Prompter* prompter, Launcher* launcher, QWidget* mainWindow,
                                     QObject* parent)
    : QObject(parent), m_prompter(prompter), m_launcher(launcher), m_mainWindow(mainWindow) {}

RoyaltyWindow* RoyaltyWindowHost::showOrRaise() {
    if (!m_window)
        m_window = new RoyaltyWindow(m_prompter, m_launcher, m_mainWindow);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return m_window;
}

} // namespace yz::royalty
