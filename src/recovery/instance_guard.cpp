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
// "open " and the document's absolute path, UTF-8 in Base64, on one line.
const QByteArray openPrefix = QByteArrayLiteral("open ");
const QByteArray raiseAnswer = QByteArrayLiteral("ok\n");
constexpr qint64 maxRequest = 16 * 1024;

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

InstanceGuard::Outcome InstanceGuard::start(int waitMs, const QString& fileToOpen) {
    const QDeadlineTimer deadline(waitMs);
    const QByteArray request =
        fileToOpen.isEmpty()
            ? raiseRequest
            : openPrefix + QFileInfo(fileToOpen).absoluteFilePath().toUtf8().toBase64() + '\n';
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
        if (askToRaise(int(std::min<qint64>(deadline.remainingTime(), 1000)), request))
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

bool InstanceGuard::askToRaise(int timeoutMs, const QByteArray& request) {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(request);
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
            // One line is all a second start ever says; anything longer or
            // different is not ours and is dropped.
            *buffer += socket->read(maxRequest);
            if (buffer->size() >= maxRequest) {
                socket->abort();
                return;
            }
            const bool mayBeRaise = raiseRequest.startsWith(*buffer);
            const bool mayBeOpen = buffer->startsWith(openPrefix) || openPrefix.startsWith(*buffer);
            if (!mayBeRaise && !mayBeOpen) {
                socket->abort();
                return;
            }
            if (!buffer->endsWith('\n'))
                return;
            QString file;
            if (buffer->startsWith(openPrefix)) {
                const auto decoded = QByteArray::fromBase64Encoding(buffer->mid(openPrefix.size()).chopped(1),
                                                                    QByteArray::AbortOnBase64DecodingErrors);
                file = decoded ? QString::fromUtf8(*decoded) : QString();
                if (file.isEmpty() || !QFileInfo(file).isAbsolute()) {
                    socket->abort();
                    return;
                }
            } else if (*buffer != raiseRequest) {
                socket->abort();
                return;
            }
            buffer->clear();
            socket->write(raiseAnswer);
            socket->flush();
            Q_EMIT raiseRequested();
            if (!file.isEmpty())
                Q_EMIT openRequested(file);
        });
    }
}

} // namespace yz::recovery
