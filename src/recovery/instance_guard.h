#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

namespace yz {
class DataDir;
}

namespace yz::recovery {

// One program per data folder. The first start locks a file in the data
// folder (a lock left by a program that crashed is taken over) and listens
// on a local socket named after the folder; a later start on the same folder
// asks it to come to the front and then leaves, so two main windows never
// write the same chapter files. Other run directories lock files of their
// own and are not affected.
class InstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,    // this program owns the data folder
        Raised,   // another program owns it and was asked to come to the front
        NoAnswer, // another live program owns it but did not answer
    };

    explicit InstanceGuard(const DataDir& dir, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // Tries for up to `waitMs` when another program holds the lock: one that
    // starts in the same moment may not be listening yet, and one that is
    // closing may let go of the lock.
    // With `fileToOpen`, the program that owns the folder is asked to open
    // that document (and come to the front) instead.
    Outcome start(int waitMs = 5000, const QString& fileToOpen = QString());
    // The process that holds the lock, when known (for the message shown on NoAnswer).
    qint64 holderPid() const { return m_holderPid; }

    QString lockPath() const { return m_lockPath; }
    QString serverName() const { return m_serverName; }
    static QString serverNameFor(const DataDir& dir);

Q_SIGNALS:
    // A second start asked this program to show its main window.
    void raiseRequested();
    // A second start was handed a document (by a file manager): open it here.
    void openRequested(const QString& path);

private:
    bool listen();
    bool askToRaise(int timeoutMs, const QByteArray& request);
    void onConnection();

    QString m_lockPath;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    qint64 m_holderPid = 0;
};

} // namespace yz::recovery
