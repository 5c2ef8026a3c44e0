#pragma once

// Debian's pyftpdlib started for a test (pyftpd_server.py): 127.0.0.1 only,
// a free port that the server names once it listens.

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <signal.h>

namespace pyftpd_test {

class PyFtpServer {
public:
    // `extra` holds the script's options (--cut-after, --throttle, --perm, --tls-dir …).
    PyFtpServer(const QString& root, const QString& user, const QString& password,
                const QStringList& extra = {}) {
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        QStringList{QStringLiteral(YZ_PYFTPD_SCRIPT), QStringLiteral("--root"), root,
                                    QStringLiteral("--user"), user, QStringLiteral("--password"), password} +
                            extra);
        static const QRegularExpression listening(QStringLiteral("PORT (\\d+)"));
        (void)QTest::qWaitFor(
            [&] {
                m_output += m_process.readAllStandardOutput();
                const auto match = listening.match(QString::fromUtf8(m_output));
                if (match.hasMatch())
                    m_port = match.captured(1).toUShort();
                return m_port != 0 || m_process.state() == QProcess::NotRunning;
            },
            20000);
    }
    ~PyFtpServer() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        resume();
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    PyFtpServer(const PyFtpServer&) = delete;
    PyFtpServer& operator=(const PyFtpServer&) = delete;

    // 0 when the server did not start.
    quint16 port() const { return m_port; }
    // A stopped server still has its connections accepted by the kernel,
    // but never says a word: a server that never answers.
    void pause() { signal(SIGSTOP); }
    void resume() { signal(SIGCONT); }
    QString log() { return QString::fromUtf8(m_output + m_process.readAllStandardError()); }

private:
    void signal(int number) {
        // Never pid 0, which would be our own process group.
        if (const qint64 pid = m_process.processId(); pid > 0)
            ::kill(static_cast<pid_t>(pid), number);
    }

    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};

} // namespace pyftpd_test
