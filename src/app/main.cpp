#include "app/application.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "platform/chinese_locale.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/data_dir.h"
#include "platform/dialog_prompter.h"
#include "platform/launcher.h"
#include "platform/run_directory.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    yz::ChineseLocale chinese;
    chinese.prepareEnvironment();
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("砚舟"));
    QApplication::setApplicationDisplayName(QString());
    chinese.install();

    yz::DialogPrompter prompter;
    const yz::app::CommandLine options = yz::app::CommandLine::parse(QCoreApplication::arguments());
    if (!options.error.isEmpty()) {
        prompter.inform(options.error, QStringLiteral("砚舟"));
        return 2;
    }
    // The data folder beside the program when it can be written there (a
    // portable copy), else in the user's own data location, or where
    // --data says.
    QString problem;
    const QString runDir =
        yz::RunDirectory::choose(QCoreApplication::applicationDirPath(), options.dataDir, &problem);
    if (runDir.isEmpty()) {
        prompter.inform(problem, QStringLiteral("砚舟"));
        return 1;
    }
    yz::ChineseLocale::keepSettingsIn(yz::DataDir(runDir).inData(QStringLiteral("设置")));

    yz::Launcher launcher;
    yz::Clock clock;
    yz::NetworkConnectivity connectivity(QStringLiteral("https://www.yanzhou-app.cn/"));
    yz::app::AppServices services{&prompter, &launcher, &clock, &connectivity};

    yz::app::Application app(runDir, services);
    prompter.setParentWindow(app.mainWindow());
    QObject::connect(&app, &yz::app::Application::finished, &qtApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    app.start();
    return QApplication::exec();
}
