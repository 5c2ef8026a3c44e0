#include "app/application.h"
#include "app/main_window.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/dialog_prompter.h"
#include "platform/launcher.h"
#include "recovery/instance_guard.h"
#include "recovery/recovery_service.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("砚舟"));
    QApplication::setApplicationDisplayName(QString());

    // Qt's own dialogs and buttons in Chinese.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    yz::DialogPrompter prompter;
    yz::Launcher launcher;
    yz::Clock clock;
    yz::NetworkConnectivity connectivity(QStringLiteral("https://www.yanzhou-app.cn/"));
    yz::app::AppServices services{&prompter, &launcher, &clock, &connectivity};

    // The run directory is the program's own folder. One program per data
    // folder: a second start brings the first one's window to the front.
    const QString runDir = QCoreApplication::applicationDirPath();
    yz::recovery::InstanceGuard guard{yz::DataDir(runDir)};
    switch (guard.start()) {
    case yz::recovery::InstanceGuard::Outcome::First:
        break;
    case yz::recovery::InstanceGuard::Outcome::Raised:
        return 0;
    case yz::recovery::InstanceGuard::Outcome::NoAnswer:
        prompter.inform(QStringLiteral("砚舟已经在使用这个数据文件夹（进程 %1），但没有回应。\n"
                                       "为免两个窗口同时写同一批章节，这次不再打开。")
                            .arg(guard.holderPid()),
                        QStringLiteral("砚舟"));
        return 1;
    }

    yz::app::Application app(runDir, services);
    QObject::connect(&guard, &yz::recovery::InstanceGuard::raiseRequested, &app,
                     [&app] { yz::recovery::RecoveryService::bringToFront(app.mainWindow()); });
    prompter.setParentWindow(app.mainWindow());
    QObject::connect(&app, &yz::app::Application::finished, &qtApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    app.start();
    return QApplication::exec();
}
