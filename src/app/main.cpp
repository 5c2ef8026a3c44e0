#include "app/application.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "platform/chinese_locale.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/data_dir.h"
#include "platform/dialog_prompter.h"
#include "platform/event_log.h"
#include "platform/launcher.h"
#include "platform/log_categories.h"
#include "platform/run_directory.h"
#include "platform/termination_signals.h"
#include "publish/export_cli.h"
#include "recovery/instance_guard.h"
#include "recovery/recovery_service.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

namespace {

void writeTo(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// --export runs without a window, also where there is no display at all. It
// only reads the books, so it makes no folder: a mistyped --data must not
// leave an empty data folder behind.
int exportWithoutWindow(int argc, char* argv[], const yz::app::CommandLine& options) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qtApp(argc, argv);
    // The same name as the windowed program, so an installed one exports
    // from the user's own data folder (~/.local/share/砚舟), not another.
    QGuiApplication::setApplicationName(QStringLiteral("砚舟"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString runDir = yz::RunDirectory::locate(QCoreApplication::applicationDirPath(), options.dataDir);
    return yz::publish::ExportCli::run(yz::DataDir(runDir).books(), options.exportTarget,
                                       options.exportFormat, options.exportOut, options.exportAuthor, out,
                                       err);
}

} // namespace

int main(int argc, char* argv[]) {
    // The options are decided before any Qt application exists: --help,
    // --version and a wrong option answer on the terminal, with no window
    // and no display needed, so they work over ssh and in scripts.
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    const yz::app::CommandLine options = yz::app::CommandLine::parse(words);
    if (!options.error.isEmpty()) {
        writeTo(stderr, options.error + QStringLiteral("\n用法见 yanzhou --help。\n"));
        return 2;
    }
    if (options.help || options.version) {
        const QByteArray text =
            (options.help ? yz::app::CommandLine::helpText()
                          : yz::app::CommandLine::versionText(QStringLiteral(PROJECT_VERSION_TEXT)))
                .toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    yz::ChineseLocale::useChineseSystemLocale();
    if (options.exporting())
        return exportWithoutWindow(argc, argv, options);
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("砚舟"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_TEXT));
    QApplication::setApplicationDisplayName(QString());
    yz::ChineseLocale chinese;
    chinese.install();

    yz::DialogPrompter prompter;
    // The data folder beside the program when it can be written there (a
    // portable copy), else in the user's own data location, or where
    // --data says.
    QString problem;
    const QString runDir =
        yz::RunDirectory::choose(QCoreApplication::applicationDirPath(), options.dataDir, &problem);
    if (runDir.isEmpty()) {
        writeTo(stderr, problem + QLatin1Char('\n'));
        prompter.inform(problem, QStringLiteral("砚舟"));
        return 1;
    }
    yz::ChineseLocale::keepSettingsIn(yz::DataDir(runDir).inData(QStringLiteral("设置")));
    yz::EventLog log(yz::DataDir(runDir).inData(QStringLiteral("日志")));
    log.setEcho(options.verbose);
    log.install();
    qCInfo(lcStart).noquote() << "砚舟" << QCoreApplication::applicationVersion() << "启动，数据文件夹"
                              << yz::DataDir(runDir).root();

    yz::Launcher launcher;
    yz::Clock clock;
    yz::NetworkConnectivity connectivity(QStringLiteral("https://www.yanzhou-app.cn/"));
    yz::app::AppServices services{&prompter, &launcher, &clock, &connectivity};

    // One program per data folder: a second start brings the first one's
    // window to the front, and hands it the document it was given.
    yz::recovery::InstanceGuard guard{yz::DataDir(runDir)};
    switch (guard.start(5000, options.documentFile)) {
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
    // Queued: the second start is answered first, then the document opens
    // (which may ask for a password).
    QObject::connect(
        &guard, &yz::recovery::InstanceGuard::openRequested, &app,
        [&app](const QString& path) { app.openFile(path); }, Qt::QueuedConnection);
    // A document handed over at start opens instead of the last one.
    app.setStartDocument(options.documentFile);
    prompter.setParentWindow(app.mainWindow());
    prompter.setStartFolder(yz::DataDir(runDir).root());
    QObject::connect(&app, &yz::app::Application::finished, &qtApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // A logout or shutdown ends the program as closing its window does, with
    // no question to answer: nobody is there to answer it.
    yz::TerminationSignals termination;
    QObject::connect(&termination, &yz::TerminationSignals::requested, &app, [&app](int signalNumber) {
        qCInfo(lcSave) << "收到结束信号" << signalNumber << "，保存后退出";
        app.endWithoutAsking();
    });
    app.start();
    return QApplication::exec();
}
