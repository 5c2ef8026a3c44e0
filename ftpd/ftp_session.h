#pragma once

#include "access_folder.h"
#include "reply.h"
#include "server_settings.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

class QTcpSocket;
class QTimer;

namespace yz::ftpd {

class DataChannel;
class DataTransfer;
class FileOperations;
class LoginGuard;
class PasswordCache;
struct FtpCommand;

// One client connection: reads command lines, answers them, runs at most one
// transfer at a time. It deletes itself when the connection is gone.
class FtpSession : public QObject {
    Q_OBJECT
public:
    FtpSession(QTcpSocket* control, const ServerSettings& settings, const AccessFolder& folder,
               LoginGuard& guard, PasswordCache& passwords, QObject* parent);
    ~FtpSession() override;

    void start();
    // Ends the session at once (server stop).
    void close(const Reply& last);

Q_SIGNALS:
    void logLine(const QString& line);
    void ended();

private:
    void readControl();
    void takeLine(const QByteArray& line);
    void processQueue();
    void execute(const FtpCommand& command);
    void executeLoggedIn(const FtpCommand& command);
    void send(const Reply& reply);
    void send(int code, const QString& text) { send(Reply{code, text}); }
    void log(const QString& text);
    // Sends the reply of a command that changes the disk, and logs the outcome.
    void sendLogged(const Reply& reply, const QString& what);
    void touch();

    void user(const QString& name);
    void pass(const QString& password);
    void passwordChecked(bool right, const QString& password);
    void feat();
    void opts(const QString& argument);
    void port(const QString& argument, bool extended);
    void passive(bool extended);
    void list(const FtpCommand& command);
    void retrieve(const QString& argument);
    void store(const QString& argument, bool append);
    void abortTransfer();
    void beginTransfer(const std::function<DataTransfer*(QTcpSocket*)>& makeTransfer, const QString& what);
    void dataConnectionFailed(const QString& reason);
    void transferEnded(bool ok, bool localFault, const QString& problem);
    bool controlStillOpen() const;

    QTcpSocket* m_control;
    const ServerSettings& m_settings;
    const AccessFolder& m_folder;
    LoginGuard& m_guard;
    PasswordCache& m_passwords;
    QHostAddress m_peer;
    QString m_peerText;
    FileOperations* m_files;
    DataChannel* m_channel;
    QPointer<DataTransfer> m_transfer;
    QMetaObject::Connection m_waitForData;
    QTimer* m_idle;

    QByteArray m_buffer;
    bool m_discardingLine = false;
    QList<QByteArray> m_queue;
    bool m_busy = false; // a password check, a wait or a transfer is under way
    bool m_closing = false;

    QString m_account; // given by USER
    bool m_loggedIn = false;
    int m_misses = 0;
    QString m_cwd = QStringLiteral("/");
    qint64 m_restart = 0;
    QString m_renameFrom;
    QString m_transferWhat;
};

} // namespace yz::ftpd
