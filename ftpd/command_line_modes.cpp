/*
 * Runs the two windowless modes. serve loads settings from the config file, applies any port and
 * root from the options, starts FtpServer and runs the event loop until a termination signal stops
 * the server and quits. setLogin reads one password line from standard input, hashes it and saves
 * it with the account into the same file. Both report through say on standard error and return 2
 * for missing or invalid input, 1 when something fails, and 0 on success, except that serve
 * returns the event loop's result once started.
 */
#include "command_line_modes.h"

#include "ftp_server.h"
#include "password_hash.h"
#include "program_options.h"
#include "server_settings.h"
#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <string>

namespace yz::ftpd {

namespace {

void say(const QString& text) {
    // Each message becomes one UTF-8 line, flushed at once.
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

int CommandLineModes::serve(const ProgramOptions& options, const QString& configFile) {
    // Without a settings file the server cannot start, so this exits with code 2 and points to
    // saving settings or using --set-login.
    if (!QFileInfo::exists(configFile)) {
        say(QStringLiteral("找不到设置文件“%1”：请先在设置窗口中保存设置，或使用 --set-login")
                .arg(configFile));
        return 2;
    }
    ServerSettings settings = ServerSettings::load(configFile);
    // The command-line port and root override the file's values for this run only; nothing is
    // saved.
    if (options.port)
        settings.port = quint16(*options.port);
    if (!options.root.isEmpty())
        settings.folder = options.root;

    FtpServer server;
    QObject::connect(&server, &FtpServer::logLine, [](const QString& line) {
        // Every server log line is printed with the local date and time in front.
        say(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + line);
    });
    TerminationSignals watcher;
    QString error;
    const FtpServer::Failure failure = server.start(settings, &error);
    if (failure != FtpServer::Failure::None) {
        say(error);
        // Only for a forbidden or busy port does it suggest another, searched from 2121; a result
        // of 0 means none was found, and nothing is suggested.
        if (failure == FtpServer::Failure::PortForbidden || failure == FtpServer::Failure::PortInUse) {
            const quint16 other = FtpServer::freePortFrom(2121);
            if (other)
                say(QStringLiteral("可以改用其他端口，例如：--port %1").arg(other));
        }
        return 1;
    }
    // Connected only after a successful start; the handler stops the server and then quits the
    // loop, so exec returns.
    QObject::connect(&watcher, &TerminationSignals::requested, [&server](int number) {
        say(QStringLiteral("收到信号 %1，正在停止服务").arg(number));
        server.stop();
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}

int CommandLineModes::setLogin(const QString& account, const QString& configFile) {
    if (!ServerSettings::isValidAccount(account)) {
        say(QStringLiteral("账户“%1”无效：只能使用1到64个英文字母、数字或 . _ - @").arg(account));
        return 2;
    }
    std::string line;
    std::getline(std::cin, line);
    // getline has already dropped the newline; a Windows-style line would still end in '\r'.
    QString password = QString::fromUtf8(line.data(), qsizetype(line.size()));
    if (password.endsWith(u'\r'))
        password.chop(1);
    // An empty line or end of input gives an empty password, which is refused with code 2.
    if (password.isEmpty()) {
        say(QStringLiteral("密码不能为空：请从标准输入提供密码"));
        return 2;
    }
    ServerSettings settings = ServerSettings::load(configFile);
    // Only the account and the hash change on the loaded settings before they are written back.
    settings.account = account;
    settings.passwordHash = PasswordHash::make(password);
    // An empty hash is treated as failure, and nothing is saved.
    if (settings.passwordHash.isEmpty()) {
        say(QStringLiteral("无法生成密码散列"));
        return 1;
    }
    QString error;
    if (!settings.save(configFile, &error)) {
        say(QStringLiteral("无法保存设置文件“%1”：%2").arg(configFile, error));
        return 1;
    }
    say(QStringLiteral("已保存账户“%1”及其密码散列到“%2”").arg(account, configFile));
    return 0;
}

} // namespace yz::ftpd
