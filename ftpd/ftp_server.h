#pragma once

#include "access_folder.h"
#include "login_guard.h"
#include "password_cache.h"
#include "password_checks.h"
#include "server_settings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace yz::ftpd {

class FtpSession;

// Listens for FTP clients and runs one FtpSession per connection, up to the
// connection limit. Everything runs on the thread that owns the server.
class FtpServer : public QObject {
    Q_OBJECT
public:
    explicit FtpServer(QObject* parent = nullptr);
    ~FtpServer() override;

    enum class Failure {
        None,
        NoLogin,       // no account or no password set: nobody could log in
        NoFolder,      // the access folder does not exist
        PortForbidden, // binding needs privileges (port 21 on Linux)
        PortInUse,     // another program listens there
        Other,
    };

    // Starts with these settings (a running server is stopped first). On
    // failure `error` says why in words for the author.
    Failure start(const ServerSettings& settings, QString* error);
    void stop();
    bool isRunning() const;
    quint16 port() const;
    int sessionCount() const { return m_sessions; }

    // Another port to offer when the chosen one cannot be used: the first
    // free one from `from` upwards.
    static quint16 freePortFrom(quint16 from);

Q_SIGNALS:
    void logLine(const QString& line);
    void runningChanged(bool running);

private:
    void acceptConnections();
    // Why a new connection from `address` gets no place; empty when it gets
    // one (perhaps by taking a quiet stranger's).
    QString placeRefusal(const QString& address, bool known);
    void refuse(QTcpSocket* socket, const QString& why);
    // Closes connections that have not moved towards a login for too long.
    void sweepQuiet();

    QTcpServer* m_listener = nullptr;
    ServerSettings m_settings;
    std::unique_ptr<AccessFolder> m_folder;
    std::unique_ptr<LoginGuard> m_guard;
    std::unique_ptr<PasswordCache> m_passwords;
    std::unique_ptr<PasswordChecks> m_checks;
    QTimer* m_sweep = nullptr;
    int m_sessions = 0;
    QList<QPointer<FtpSession>> m_order; // sessions in the order they came
};

} // namespace yz::ftpd
