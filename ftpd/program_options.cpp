/*
 * Turns the program's arguments into a ProgramOptions value and supplies the usage text. Parsing
 * stops at the first problem and records it in error instead of failing. Options that take a value
 * consume the next argument through a shared lambda.
 */
#include "program_options.h"

namespace yz::ftpd {

ProgramOptions ProgramOptions::parse(const QStringList& arguments) {
    ProgramOptions options;
    for (qsizetype i = 0; i < arguments.size() && options.error.isEmpty(); ++i) {
        const QString& argument = arguments.at(i);
        // Advances i past the value it returns, so the loop does not read that value again as an
        // option. At the end of the list it sets error instead, which also ends the loop.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("%1 后缺少参数").arg(argument);
                return std::nullopt;
            }
            return arguments.at(++i);
        };
        if (argument == u"--serve") {
            options.serve = true;
        } else if (argument == u"--port") {
            if (const auto text = value()) {
                bool ok = false;
                const int port = text->toInt(&ok);
                // Port 0 is accepted. For example, --port 0 stores 0, while 70000 or abc sets
                // error.
                if (!ok || port < 0 || port > 65535)
                    options.error = QStringLiteral("端口“%1”无效").arg(*text);
                else
                    options.port = port;
            }
        } else if (argument == u"--root") {
            if (const auto text = value())
                options.root = *text;
        } else if (argument == u"--config") {
            if (const auto text = value())
                options.configFile = *text;
        } else if (argument == u"--set-login") {
            if (const auto text = value()) {
                options.setLogin = true;
                options.setLoginAccount = *text;
            }
        } else {
            options.error = QStringLiteral("无法识别的参数“%1”").arg(argument);
        }
    }
    // This is checked after the loop, so the order of the two flags on the command line does not
    // matter.
    if (options.error.isEmpty() && options.setLogin && options.serve)
        options.error = QStringLiteral("--set-login 不能与 --serve 同时使用");
    return options;
}

QString ProgramOptions::usage() {
    return QStringLiteral("用法：\n"
                          "  （无参数）              打开设置窗口\n"
                          "  --serve                 不开窗口，按保存的设置提供服务，日志写到标准错误，\n"
                          "                          收到 SIGTERM 或 SIGINT 时停止\n"
                          "  --port N                本次运行使用端口 N\n"
                          "  --root DIR              本次运行使用访问目录 DIR\n"
                          "  --config FILE           使用设置文件 FILE（默认为程序旁的同名 .ini 文件）\n"
                          "  --set-login ACCOUNT     从标准输入读取密码，保存账户和密码散列后退出\n");
}

} // namespace yz::ftpd
