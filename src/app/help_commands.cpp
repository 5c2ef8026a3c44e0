#include "help_commands.h"

#include "about_window.h"
#include "help_window.h"
#include "links.h"
#include "main_menu.h"
#include "manual.h"
#include "platform/data_dir.h"
#include "platform/launcher.h"
#include "platform/unopened_path.h"

#include <QAction>

namespace yz::app {

HelpCommands::HelpCommands(const DataDir& dir, Launcher* launcher, Prompter* prompter, MainMenu* menu,
                           QWidget* window, QObject* parent)
    : QObject(parent), m_dir(dir), m_launcher(launcher), m_prompter(prompter), m_window(window) {
    const std::pair<Command, QString> links[] = {
        {Command::HomePage, Links::homePage()},
        {Command::UpdatePage, Links::updatePage()},
        {Command::ReportBug, Links::authorChat()},
        {Command::JoinGroup, Links::joinGroup()},
    };
    for (const auto& [id, address] : links) {
        const QUrl url(address);
        menu->on(id, this, [this, url] { m_launcher->openUrl(url); });
    }
    menu->on(Command::HelpFile, this, [this] { showManual(); });
    // Where the books and backups are, for an author who wants to copy them;
    // told in words where no file manager opens it.
    menu->on(Command::OpenDataFolder, this, [this] {
        if (!m_launcher->openUrl(QUrl::fromLocalFile(m_dir.root())))
            UnopenedPath::tell(*m_prompter, QStringLiteral("数据文件夹"), m_dir.root());
    });
    menu->on(Command::About, this, [this] { showAbout(); });
    // "个人中心" has no handler; it is disabled at start-up.
}

void HelpCommands::showAbout() {
    if (!m_aboutWindow) {
        m_aboutWindow = new AboutWindow(AboutInfo::current(m_dir), m_window);
        m_aboutWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_aboutWindow->show();
    m_aboutWindow->raise();
    m_aboutWindow->activateWindow();
}

void HelpCommands::showManual() {
    // The manual is compiled in: it describes this very build, whatever the
    // help file in the data folder says (an author may have edited that one).
    if (!m_helpWindow) {
        m_helpWindow = new HelpWindow(m_window);
        m_helpWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_helpWindow->setMarkdown(Manual::markdown());
    }
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

} // namespace yz::app
