#pragma once

// Runs the real server program for a test: its own settings file in a
// temporary folder, 127.0.0.1 only, port 0 (the server names the port it got).

#include "server_settings.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <sys/resource.h>

namespace ftpd_test {

inline const QString Account = QStringLiteral("author");
inline const QString Password = QStringLiteral("s3cret-密码");

#ifdef YZ_FTPD_PROGRAM
// The program as the build made it.
inline QString programPath() {
    return QStringLiteral(YZ_FTPD_PROGRAM);
}
#endif

// Runs --set-login with `password` on standard input; returns the exit code.
inline int setLogin(const QString& program, const QString& config, const QString& account,
                    const QByteArray& password, QByteArray* errorText = nullptr) {
    QProcess process;
    process.start(program, {QStringLiteral("--set-login"), account, QStringLiteral("--config"), config});
    process.write(password);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    if (errorText)
        *errorText = process.readAllStandardError();
    return process.exitCode();
}

// Writes a settings file that serves `root` on 127.0.0.1 to the test account.
inline bool writeConfig(const QString& program, const QString& config, const QString& root) {
    if (setLogin(program, config, Account, Password.toUtf8() + '\n') != 0)
        return false;
    yz::ftpd::ServerSettings settings = yz::ftpd::ServerSettings::load(config);
    settings.address = QStringLiteral("127.0.0.1");
    settings.folder = root;
    return settings.save(config);
}

class ServerProcess {
public:
    // Starts `program --serve --config config --port 0` (without `--port 0`
    // the port of the settings file); port() is 0 when it did not start.
    // `fileSizeLimit` (bytes, 0: none) stands for a disk that is full past that point of a file.
    ServerProcess(const QString& program, const QString& config, QStringList extra = {}, bool anyPort = true,
                  rlim_t fileSizeLimit = 0) {
        if (fileSizeLimit)
            m_process.setChildProcessModifier([fileSizeLimit] {
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        QStringList arguments{QStringLiteral("--serve"), QStringLiteral("--config"), config};
        if (anyPort)
            arguments << QStringLiteral("--port") << QStringLiteral("0");
        m_process.start(program, arguments + extra);
        static const QRegularExpression started(QStringLiteral("FTP服务已启动，端口 (\\d+)"));
        // port() stays 0 when the program ended or never said it started.
        (void)QTest::qWaitFor(
            [&] {
                m_log += m_process.readAllStandardError();
                const auto match = started.match(QString::fromUtf8(m_log));
                if (match.hasMatch())
                    m_port = match.captured(1).toUShort();
                return m_port != 0 || m_process.state() == QProcess::NotRunning;
            },
            20000);
    }
    ~ServerProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    quint16 port() const { return m_port; }
    // True once the program has ended (at once if it already has).
    bool waitForExit(int ms = 10000) {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
    }
    QProcess& process() { return m_process; }
    QString log() {
        m_log += m_process.readAllStandardError();
        return QString::fromUtf8(m_log);
    }

private:
    QProcess m_process;
    QByteArray m_log;
    quint16 m_port = 0;
};

} // namespace ftpd_test
