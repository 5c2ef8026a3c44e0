#pragma once

// For tests that drive the real program under Xvfb: child processes that end
// with the test, the first line a process prints, and xdotool.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace x_session {

// A process that ends with the test, whatever way it ends.
struct Child {
    QProcess process;
    ~Child() {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished(3000);
        }
    }
};

// Reads one line a process prints on its standard output.
inline QString firstLine(QProcess& process, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!process.canReadLine() && clock.elapsed() < timeoutMs)
        process.waitForReadyRead(200);
    return QString::fromUtf8(process.readLine()).trimmed();
}

inline bool xdotool(const QProcessEnvironment& env, const QStringList& arguments, QString* out = nullptr) {
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
        return false;
    if (out)
        *out = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    return true;
}

} // namespace x_session
