#include "ftp_server.h"

#include "upload_target.h"

#include "ftp_session.h"
#include "reply.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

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
    m_folder.reset();
    m_guard.reset();
    m_passwords.reset();
    Q_EMIT logLine(QStringLiteral("FTP服务已停止"));
    Q_EMIT runningChanged(false);
}

namespace {
// A connection not yet logged in that has had this long gives way to a new
// one when the places for logins are taken: a stranger cannot hold them,
// and an author's connection gets time enough to log in.
constexpr qint64 GiveWayAfterMs = 5000;
} // namespace

void FtpServer::acceptConnections() {
    while (m_listener && m_listener->hasPendingConnections()) {
        QTcpSocket* socket = m_listener->nextPendingConnection();
        // Logged-in sessions and connections still logging in are counted
        // apart, each up to the limit, so strangers never take the author's places.
        m_order.removeAll(nullptr);
        QList<FtpSession*> waiting;
        for (const QPointer<FtpSession>& session : std::as_const(m_order)) {
            if (!session->loggedIn() && !session->closing())
                waiting.append(session);
        }
        if (waiting.size() >= m_settings.maxConnections) {
            FtpSession* oldest = waiting.first();
            if (oldest->ageMs() < GiveWayAfterMs) {
                Q_EMIT logLine(QStringLiteral("%1 连接数已达上限（%2），拒绝连接")
                                   .arg(socket->peerAddress().toString())
                                   .arg(m_settings.maxConnections));
                socket->write(Reply{421, QStringLiteral("连接数已达上限，请稍后再试")}.wire());
                socket->disconnectFromHost();
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                if (socket->state() == QAbstractSocket::UnconnectedState)
                    socket->deleteLater();
                continue;
            }
            oldest->close({421, QStringLiteral("未登录的连接过多，此连接已让出位置")});
        }
        ++m_sessions;
        auto* session = new FtpSession(socket, m_settings, *m_folder, *m_guard, *m_passwords, m_listener);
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
