/*
 * Opens one session's data connection, either by connecting out to the address given to setActive
 * or by accepting on the listener that listen creates. Callers prepare with listen or setActive,
 * then call open, which ends in one of opened or failed, bounded by a single-shot timeout. reset
 * drops listener, socket and mode; it runs at the start of each preparation and in the destructor.
 * For each accepted or connected socket, a duplicated descriptor is kept so that wasReset can read
 * the connection's TCP state from the kernel.
 */
#include "data_channel.h"

#include "data_address.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

namespace yz::ftpd {

DataChannel::DataChannel(const QHostAddress& controlPeer, int connectTimeoutMs, QObject* parent)
    : QObject(parent), m_controlPeer(controlPeer), m_connectTimeoutMs(connectTimeoutMs),
      m_timeout(new QTimer(this)) {
    m_timeout->setSingleShot(true);
    // The timeout reports a failure only while opening; fail ignores it at any other time.
    connect(m_timeout, &QTimer::timeout, this, [this] { fail(QStringLiteral("数据连接超时")); });
}

DataChannel::~DataChannel() {
    reset();
}

void DataChannel::watch() {
    // Any earlier duplicate is closed first, so at most one is ever held.
    stopWatching();
    if (m_socket && m_socket->socketDescriptor() >= 0)
        m_watch = ::dup(int(m_socket->socketDescriptor()));
}

void DataChannel::stopWatching() {
    if (m_watch >= 0)
        ::close(m_watch);
    m_watch = -1;
}

bool DataChannel::wasReset() const {
    if (m_watch < 0)
        return false;
    // A peer's close leaves the connection waiting for our own (CLOSE_WAIT);
    // a reset ends it at once (CLOSE).
    tcp_info info{};
    socklen_t size = sizeof info;
    // If the state cannot be read, the connection counts as not reset.
    if (::getsockopt(m_watch, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return false;
    return info.tcpi_state == TCP_CLOSE;
}

void DataChannel::reset() {
    stopWatching();
    m_timeout->stop();
    m_opening = false;
    m_mode = Mode::None;
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    if (m_socket) {
        // Cutting the socket's signals to this object first keeps abort() from reaching the error
        // handler that open() connected.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

quint16 DataChannel::listen(const QHostAddress& local) {
    reset();
    m_listener = new QTcpServer(this);
    // Port 0 lets the system choose the port, and plain() turns an IPv4-mapped local address into
    // plain IPv4.
    if (!m_listener->listen(DataAddress::plain(local), 0)) {
        reset();
        return 0;
    }
    connect(m_listener, &QTcpServer::newConnection, this, &DataChannel::acceptPending);
    m_mode = Mode::Passive;
    return m_listener->serverPort();
}

void DataChannel::setActive(const QHostAddress& host, quint16 port) {
    reset();
    m_mode = Mode::Active;
    m_activeHost = host;
    m_activePort = port;
}

void DataChannel::acceptPending() {
    while (m_listener && m_listener->hasPendingConnections()) {
        QTcpSocket* incoming = m_listener->nextPendingConnection();
        // A second connection, or one from a different host than the control peer, is aborted, and
        // the loop goes on draining the queue.
        if (m_socket || !DataAddress::sameHost(incoming->peerAddress(), m_controlPeer)) {
            incoming->abort();
            incoming->deleteLater();
            continue;
        }
        m_socket = incoming;
        // Re-parented so the socket survives when reset deletes the listener.
        m_socket->setParent(this);
        watch();
        // One connection per PASV: nobody else gets a second try.
        m_listener->close();
    }
    // If the client connects before open(), the socket waits here, and open() reports success
    // later.
    if (m_socket && m_opening)
        succeed();
}

void DataChannel::open() {
    m_opening = true;
    m_timeout->start(m_connectTimeoutMs);
    if (m_mode == Mode::Passive) {
        // Success is reported on the next event-loop turn, so opened is never emitted from inside
        // open() itself.
        if (m_socket)
            QTimer::singleShot(0, this, [this] {
                if (m_opening && m_socket)
                    succeed();
            });
        // Without a socket yet, passive mode waits for acceptPending or for the timeout.
        return;
    }
    if (m_mode != Mode::Active) {
        fail(QStringLiteral("没有数据连接"));
        return;
    }
    // Active mode creates a new socket on each open.
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        watch();
        if (m_opening)
            succeed();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_opening)
            fail(QStringLiteral("无法连接到客户端的数据端口"));
    });
    m_socket->connectToHost(m_activeHost, m_activePort);
}

void DataChannel::succeed() {
    m_opening = false;
    m_timeout->stop();
    // The socket's signals no longer reach this object once it is handed over through opened.
    m_socket->disconnect(this);
    Q_EMIT opened(m_socket);
}

void DataChannel::fail(const QString& reason) {
    // After success, or after a first failure, a later timeout or socket error is ignored.
    if (!m_opening)
        return;
    m_opening = false;
    m_timeout->stop();
    Q_EMIT failed(reason);
}

} // namespace yz::ftpd
