#pragma once

#include <QHostAddress>
#include <QObject>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace yz::ftpd {

struct DataAddress;

// The data connection of one session: either the client listens and we
// connect (PORT/EPRT), or we listen and the client connects (PASV/EPSV). In
// passive mode only the client of the control connection may connect; anyone
// else is turned away, so a stranger cannot steal or inject a transfer.
class DataChannel : public QObject {
    Q_OBJECT
public:
    DataChannel(const QHostAddress& controlPeer, int connectTimeoutMs, QObject* parent);
    ~DataChannel() override;

    // Passive: listens on `local`; returns the port, 0 when listening failed.
    quint16 listen(const QHostAddress& local);
    void setActive(const QHostAddress& host, quint16 port);
    bool isPrepared() const { return m_mode != Mode::None; }

    // Opens the connection; emits opened() or failed() once.
    void open();
    // Drops listener, socket and mode.
    void reset();

    QTcpSocket* socket() const { return m_socket; }

    // Whether the client reset the connection (RST) rather than closed it:
    // Qt reports both alike. A second descriptor of the connection is held
    // from its first moment for this question; a transfer that sends lets it
    // go, so closing the connection sends its end at once.
    bool wasReset() const;
    void stopWatching();

Q_SIGNALS:
    void opened(QTcpSocket* socket);
    void failed(const QString& reason);

private:
    enum class Mode { None, Active, Passive };
    void acceptPending();
    void succeed();
    void fail(const QString& reason);
    void watch();

    QHostAddress m_controlPeer;
    int m_connectTimeoutMs;
    Mode m_mode = Mode::None;
    QHostAddress m_activeHost;
    quint16 m_activePort = 0;
    QTcpServer* m_listener = nullptr;
    QTcpSocket* m_socket = nullptr;
    QTimer* m_timeout = nullptr;
    bool m_opening = false;
    int m_watch = -1; // the second descriptor, or -1
};

} // namespace yz::ftpd
