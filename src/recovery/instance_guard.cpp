#include "instance_guard.h"

#include "platform/data_dir.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace yz::recovery {

namespace {

const QByteArray raiseRequest = QByteArrayLiteral("raise\n");
const QByteArray raiseAnswer = QByteArrayLiteral("ok\n");
constexpr qint64 maxRequest = 64;

} // namespace

InstanceGuard::InstanceGuard(const DataDir& dir, QObject* parent)
    : QObject(parent), m_lockPath(dir.inData(QStringLiteral("运行锁.lock"))),
      m_serverName(serverNameFor(dir)) {
    // The lock lives in the data folder; its first level is made here when a
    // first start finds none (the data folder preparation then finds it).
    QDir().mkpath(dir.root());
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // A lock is stale only when its program is gone, never because it is old:
    // an author keeps the program open for days.
    m_lock->setStaleLockTime(0);
}

InstanceGuard::~InstanceGuard() {
    if (m_server)
        m_server->close();
    m_lock->unlock();
}

QString InstanceGuard::serverNameFor(const DataDir& dir) {
    QString folder = QFileInfo(dir.root()).canonicalFilePath();
    if (folder.isEmpty())
        folder = QFileInfo(dir.root()).absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("yanzhou-%1").arg(QString::fromLatin1(hash.left(24)));
}

InstanceGuard::Outcome InstanceGuard::start(int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (m_lock->tryLock(0)) {
            listen();
            return Outcome::First;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            // The data folder cannot hold a lock (read-only, missing): there
            // is nothing to guard with, and the program runs as it always did.
            return Outcome::First;
        }
        qint64 pid = 0;
        QString host, app;
        if (m_lock->getLockInfo(&pid, &host, &app))
            m_holderPid = pid;
        if (askToRaise(int(std::min<qint64>(deadline.remainingTime(), 1000))))
            return Outcome::Raised;
        if (deadline.hasExpired())
            return Outcome::NoAnswer;
        QThread::msleep(100);
    }
}

bool InstanceGuard::listen() {
    m_server = new QLocalServer(this);
    // Only this user's programs may talk to it.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket of that name is left over from a crash.
    QLocalServer::removeServer(m_serverName);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceGuard::onConnection);
    return m_server->listen(m_serverName);
}

bool InstanceGuard::askToRaise(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(raiseRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < maxRequest) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
        answer += socket.read(maxRequest - answer.size());
    }
    return answer == raiseAnswer;
}

void InstanceGuard::onConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            // One short line is all a second start ever says; anything longer
            // or different is not ours and is dropped.
            *buffer += socket->read(maxRequest);
            if (buffer->size() >= maxRequest || (buffer->contains('\n') && *buffer != raiseRequest)) {
                socket->abort();
                return;
            }
            if (*buffer == raiseRequest) {
                buffer->clear();
                socket->write(raiseAnswer);
                socket->flush();
                Q_EMIT raiseRequested();
            }
        });
    }
}

} // namespace yz::recovery
