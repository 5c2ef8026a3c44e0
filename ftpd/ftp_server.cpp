#include "ftp_server.h"

#include "upload_target.h"

#include "data_address.h"
#include "ftp_session.h"
#include "reply.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace yz::ftpd {

FtpServer::FtpServer(QObject* parent) : QObject(parent) {}

FtpServer::~FtpServer() {
    stop();
}

bool FtpServer::isRunning() const {
    return m_listener && m_listener->isListening();
}

quint16 FtpServer::port() const {
    return isRunning() ? m_listener->serverPort() : 0;
}

FtpServer::Failure FtpServer::start(const ServerSettings& settings, QString* error) {
    stop();
    auto fail = [error](Failure failure, const QString& text) {
        if (error)
            *error = text;
        return failure;
    };
    if (settings.account.isEmpty() || settings.passwordHash.isEmpty())
        return fail(Failure::NoLogin, QStringLiteral("尚未设置账户和密码，无法启动服务"));
    auto folder = std::make_unique<AccessFolder>(settings.effectiveFolder());
    if (!folder->isValid())
        return fail(Failure::NoFolder, QStringLiteral("访问目录“%1”不存在").arg(settings.effectiveFolder()));

    QHostAddress address;
    const QString chosen = settings.address.trimmed();
    if (!address.setAddress(chosen.isEmpty() ? settings.listenAddress() : chosen))
        return fail(Failure::Other, QStringLiteral("监听地址“%1”无效").arg(settings.address));

    auto* listener = new QTcpServer(this);
    // Sessions are limited here, not by the listen queue: a burst of
    // connections waits in the kernel until each gets its greeting or 421.
    listener->setMaxPendingConnections(1000);
    listener->setListenBacklogSize(1024);
    if (!listener->listen(address, settings.port)) {
        const QAbstractSocket::SocketError cause = listener->serverError();
        const QString reason = listener->errorString();
        delete listener;
        if (cause == QAbstractSocket::SocketAccessError)
            return fail(Failure::PortForbidden,
                        QStringLiteral("端口%1需要管理员权限才能使用（1024以下的端口受系统保护）")
                            .arg(settings.port));
        if (cause == QAbstractSocket::AddressInUseError)
            return fail(Failure::PortInUse, QStringLiteral("端口%1已被其他程序占用").arg(settings.port));
        return fail(Failure::Other,
                    QStringLiteral("无法在端口%1上启动服务：%2").arg(settings.port).arg(reason));
    }
    m_listener = listener;
    m_settings = settings;
    m_folder = std::move(folder);
    m_guard = std::make_unique<LoginGuard>(settings.failDelayMs);
    m_passwords = std::make_unique<PasswordCache>();
    m_checks = std::make_unique<PasswordChecks>(*m_guard, *m_passwords);
    connect(m_checks.get(), &PasswordChecks::logLine, this, &FtpServer::logLine);
    m_sweep = new QTimer(m_listener);
    m_sweep->setInterval(1000);
    connect(m_sweep, &QTimer::timeout, this, &FtpServer::sweepQuiet);
    m_sweep->start();
    connect(m_listener, &QTcpServer::newConnection, this, &FtpServer::acceptConnections);
    Q_EMIT logLine(QStringLiteral("FTP服务已启动，端口 %1，访问目录 %2，监听地址 %3")
                       .arg(m_listener->serverPort())
                       .arg(m_folder->root(), address.toString()));
    if (const int removed = UploadTarget::removeLeftovers(m_folder->root()))
        Q_EMIT logLine(QStringLiteral("已清除 %1 个上次中断的上传留下的临时文件").arg(removed));
    Q_EMIT runningChanged(true);
    return Failure::None;
}

void FtpServer::stop() {
    if (!m_listener)
        return;
    m_listener->close();
    // Sessions hold references into the settings and the folder: they go first.
    const QList<FtpSession*> sessions = m_listener->findChildren<FtpSession*>();
    for (FtpSession* session : sessions) {
        session->disconnect(this);
        delete session;
    }
    m_sessions = 0;
    m_order.clear();
    delete m_listener;
    m_listener = nullptr;
    m_sweep = nullptr;
    m_checks.reset();
    m_folder.reset();
    m_guard.reset();
    m_passwords.reset();
    Q_EMIT logLine(QStringLiteral("FTP服务已停止"));
    Q_EMIT runningChanged(false);
}

namespace {
// Before the login a connection must keep moving towards it: when the
// strangers' places are taken, a newcomer takes the place of the one that
// has gone longest without sending USER or PASS (or having an answer), and
// one that has sent neither for this long is closed in any case. So
// strangers who connect and say nothing, or a byte at a time, cannot hold
// the places, while a client that logs in straight away is never the quietest.
constexpr qint64 CloseQuietMs = 10000;
} // namespace

QString FtpServer::placeRefusal(const QString& address, bool known) {
    // Connections still logging in are counted apart from logged-in
    // sessions, each up to the limit; addresses that logged in before have
    // places of their own, which strangers can neither fill nor take.
    const int places = m_settings.maxConnections;
    // No one address may hold more than a third of the strangers' places.
    const int perAddress = qMax(1, (places + 2) / 3);
    QList<FtpSession*> strangers;
    int knownWaiting = 0;
    int fromAddress = 0;
    m_order.removeAll(nullptr);
    for (const QPointer<FtpSession>& session : std::as_const(m_order)) {
        if (session->loggedIn() || session->closing())
            continue;
        if (session->knownAddress())
            ++knownWaiting;
        else
            strangers.append(session);
        if (session->peerAddress() == address)
            ++fromAddress;
    }
    if (known)
        return knownWaiting < places ? QString() : QStringLiteral("连接数已达上限，请稍后再试");
    if (fromAddress >= perAddress)
        return QStringLiteral("来自此地址的未登录连接过多，请稍后再试");
    if (strangers.size() < places)
        return {};
    FtpSession* quietest = nullptr;
    for (FtpSession* session : std::as_const(strangers)) {
        if (!quietest || session->quietMs() > quietest->quietMs())
            quietest = session;
    }
    // One whose password is being checked is waiting for us, not quiet: its
    // check is not thrown away for a newcomer.
    if (quietest->quietMs() == 0)
        return QStringLiteral("连接数已达上限，请稍后再试");
    quietest->close({421, QStringLiteral("未登录的连接过多，此连接已让出位置")});
    return {};
}

void FtpServer::refuse(QTcpSocket* socket, const QString& why) {
    Q_EMIT logLine(QStringLiteral("%1 拒绝连接：%2").arg(socket->peerAddress().toString(), why));
    socket->write(Reply{421, why}.wire());
    socket->disconnectFromHost();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
    // A client that reads nothing must not keep the socket.
    QTimer::singleShot(3000, socket, [socket] { socket->abort(); });
}

void FtpServer::sweepQuiet() {
    m_order.removeAll(nullptr);
    for (const QPointer<FtpSession>& session : std::as_const(m_order)) {
        if (!session->loggedIn() && !session->closing() && session->quietMs() >= CloseQuietMs)
            session->close({421, QStringLiteral("长时间没有登录，连接已关闭")});
    }
}

void FtpServer::acceptConnections() {
    while (m_listener && m_listener->hasPendingConnections()) {
        QTcpSocket* socket = m_listener->nextPendingConnection();
        const QString address = DataAddress::plain(socket->peerAddress()).toString();
        const bool known = m_guard->isKnown(address);
        if (const QString why = placeRefusal(address, known); !why.isEmpty()) {
            refuse(socket, why);
            continue;
        }
        ++m_sessions;
        auto* session = new FtpSession(socket, m_settings, *m_folder, *m_checks, m_listener);
        session->setKnownAddress(known);
        m_order.append(session);
        session->setLoginAdmission([this] {
            int loggedIn = 0;
            for (const QPointer<FtpSession>& other : std::as_const(m_order))
                loggedIn += other && other->loggedIn() && !other->closing() ? 1 : 0;
            return loggedIn < m_settings.maxConnections;
        });
        connect(session, &FtpSession::logLine, this, &FtpServer::logLine);
        connect(session, &FtpSession::ended, this, [this] { --m_sessions; });
        session->start();
    }
}

quint16 FtpServer::freePortFrom(quint16 from) {
    for (quint32 port = from; port <= 65535; ++port) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, quint16(port)))
            return quint16(port);
    }
    return 0;
}

} // namespace yz::ftpd
