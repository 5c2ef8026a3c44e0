#include "help_commands.h"

#include "help_window.h"
#include "links.h"
#include "main_menu.h"
#include "platform/atomic_file.h"
#include "platform/data_dir.h"
#include "platform/gbk_text.h"
#include "platform/launcher.h"
#include "platform/unopened_path.h"

#include <QAction>
#include <QFileInfo>

namespace yz::app {

HelpCommands::HelpCommands(const DataDir& dir, Launcher* launcher, Prompter* prompter, MainMenu* menu,
                           QWidget* window, QObject* parent)
    : QObject(parent), m_dir(dir), m_launcher(launcher), m_prompter(prompter), m_window(window) {
    const std::pair<const char*, QString> links[] = {
        {"我的(&H)/前往官网", Links::homePage()},
        {"我的(&H)/更新下载", Links::updatePage()},
        {"我的(&H)/BUG联系作者", Links::authorChat()},
        {"我的(&H)/加入QQ群", Links::joinGroup()},
    };
    for (const auto& [path, address] : links) {
        const QUrl url(address);
        connect(menu->action(QString::fromUtf8(path)), &QAction::triggered, this,
                [this, url] { m_launcher->openUrl(url); });
    }
    connect(menu->action(QStringLiteral("我的(&H)/功能说明帮助")), &QAction::triggered, this,
            &HelpCommands::openHelpFile);
    // Where the books and backups are, for an author who wants to copy them;
    // told in words where no file manager opens it.
    connect(menu->action(QStringLiteral("我的(&H)/打开数据文件夹")), &QAction::triggered, this, [this] {
        if (!m_launcher->openUrl(QUrl::fromLocalFile(m_dir.root())))
            UnopenedPath::tell(*m_prompter, QStringLiteral("数据文件夹"), m_dir.root());
    });
    // "个人中心" has no handler; it is disabled at start-up.
}

void HelpCommands::openHelpFile() {
    QByteArray bytes;
    // The file is a few kilobytes; anything far larger is not the help text.
    if (QFileInfo(m_dir.helpFile()).size() > 4 * 1024 * 1024 || !AtomicFile::read(m_dir.helpFile(), &bytes))
        return;
    if (!m_helpWindow) {
        m_helpWindow = new HelpWindow(m_window);
        m_helpWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_helpWindow->setText(GbkText::decode(bytes));
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

} // namespace yz::app
