// The local FTP server program: a settings window by default, or a window-less
// server (--serve), or a one-shot login setter (--set-login).

#include "command_line_modes.h"
#include "platform/dialog_prompter.h"
#include "program_generation.h"
#include "program_options.h"
#include "server_settings.h"
#include "server_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <csignal>
#include <cstdio>

// Kept in the program's bytes (never stripped) so 砚舟 can tell this build.
[[gnu::used]] static const char generationMark[] = YZ_FTPD_MARK;

namespace {

QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The settings file given, or the one beside the program (needs the application object).
QString configFileFor(const yz::ftpd::ProgramOptions& options) {
    return options.configFile.isEmpty()
               ? yz::ftpd::ServerSettings::defaultFileFor(QCoreApplication::applicationFilePath())
               : options.configFile;
}

int runWindow(int argc, char* argv[], const yz::ftpd::ProgramOptions& options) {
    QApplication app(argc, argv);
    const QString configFile = configFileFor(options);
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    yz::DialogPrompter prompter;
    yz::ftpd::ServerWindow window(
        configFile, prompter, [&window](const QString& current) -> std::optional<QString> {
            const QString folder =
                QFileDialog::getExistingDirectory(&window, QStringLiteral("选择访问目录"), current);
            if (folder.isEmpty())
                return std::nullopt;
            return folder;
        });
    prompter.setParentWindow(&window);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    using namespace yz::ftpd;
    // A file that reaches the system's size limit must fail the one upload
    // (the write says so), not end the server for everyone.
    std::signal(SIGXFSZ, SIG_IGN);
    const ProgramOptions options = ProgramOptions::parse(argumentsOf(argc, argv));
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n%s", options.error.toUtf8().constData(),
                     ProgramOptions::usage().toUtf8().constData());
        return 2;
    }
    if (options.serve || options.setLogin) {
        QCoreApplication app(argc, argv);
        if (options.setLogin)
            return CommandLineModes::setLogin(options.setLoginAccount, configFileFor(options));
        return CommandLineModes::serve(options, configFileFor(options));
    }
    return runWindow(argc, argv, options);
}
