#include "app/application.h"
#include "app/main_window.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/dialog_prompter.h"
#include "platform/launcher.h"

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

    // The run directory is the program's own folder.
    yz::app::Application app(QCoreApplication::applicationDirPath(), services);
    prompter.setParentWindow(app.mainWindow());
    QObject::connect(&app, &yz::app::Application::finished, &qtApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    app.start();
    return QApplication::exec();
}
