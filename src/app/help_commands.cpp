#include "help_commands.h"

#include "links.h"
#include "main_menu.h"
#include "platform/data_dir.h"
#include "platform/launcher.h"

#include <QAction>

namespace yz::app {

HelpCommands::HelpCommands(const DataDir& dir, Launcher* launcher, MainMenu* menu, QObject* parent)
    : QObject(parent), m_dir(dir), m_launcher(launcher) {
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
    // Where the books and backups are, for an author who wants to copy them.
    connect(menu->action(QStringLiteral("我的(&H)/打开数据文件夹")), &QAction::triggered, this,
            [this] { m_launcher->openUrl(QUrl::fromLocalFile(m_dir.root())); });
    // "个人中心" has no handler; it is disabled at start-up.
}

void HelpCommands::openHelpFile() {
    m_launcher->openFile(m_dir.helpFile());
}

} // namespace yz::app
