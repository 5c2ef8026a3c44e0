#pragma once

#include "access_folder.h"
#include "reply.h"
#include "server_settings.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QTcpSocket;
class QTimer;

namespace yz::ftpd {

class DataChannel;
class DataTransfer;
class FileOperations;
class PasswordChecks;
struct FtpCommand;

// One client connection: reads command lines, answers them, runs at most one
// transfer at a time. It deletes itself when the connection is gone. The
// commands are answered in one source file per family (see verbs()).
class FtpSession : public QObject {
    Q_OBJECT
public:
    FtpSession(QTcpSocket* control, const ServerSettings& settings, const AccessFolder& folder,
               PasswordChecks& checks, QObject* parent);
    ~FtpSession() override;

    void start();
    bool loggedIn() const { return m_loggedIn; }
    bool closing() const { return m_closing; }
    // How long the connection has been open.
    qint64 ageMs() const { return m_age.elapsed(); }
    // Before the login: how long since the client last moved towards it
    // (connected, sent USER or PASS, had its answer), at least 1; 0 while
    // its password is being checked, as then the server keeps it waiting.
    qint64 quietMs() const;
    QString peerAddress() const { return m_peer.toString(); }
    // The connection comes from an address that logged in before.
    void setKnownAddress(bool known) { m_knownAddress = known; }
    bool knownAddress() const { return m_knownAddress; }
    // Asked before a login succeeds: whether a logged-in session may be added.
    void setLoginAdmission(std::function<bool()> admit) { m_admitLogin = std::move(admit); }
    // Ends the session at once (server stop).
    void close(const Reply& last);

Q_SIGNALS:
    void logLine(const QString& line);
    void ended();

private:
    void readControl();
    void takeBytes(QByteArray incoming);
    void takeLine(const QByteArray& line);
    void processQueue();
    void execute(const FtpCommand& command);
    void send(const Reply& reply);
    void send(int code, const QString& text) { send(Reply{code, text}); }
    void log(const QString& text);
    // Sends the reply of a command that changes the disk, and logs the outcome.
    void sendLogged(const Reply& reply, const QString& what);
    void touch();

    // One answer per verb; verbs() says which, and the file of each family.
    struct Verb {
        void (FtpSession::*answer)(const FtpCommand&);
        bool beforeLogin; // answered before the login too
    };
    static const QHash<QByteArray, Verb>& verbs();

    // ftp_session_login.cpp
    void onUser(const FtpCommand& command);
    void onPass(const FtpCommand& command);
    void passwordChecked(bool right);
    void onQuit(const FtpCommand& command);
    // ftp_session_protocol.cpp
    void onNoop(const FtpCommand& command);
    void onSyst(const FtpCommand& command);
    void onFeat(const FtpCommand& command);
    void onOpts(const FtpCommand& command);
    void onHelp(const FtpCommand& command);
    void onTls(const FtpCommand& command);
    void onType(const FtpCommand& command);
    void onMode(const FtpCommand& command);
    void onStru(const FtpCommand& command);
    // ftp_session_files.cpp
    void onPwd(const FtpCommand& command);
    void onCwd(const FtpCommand& command);
    void onCdup(const FtpCommand& command);
    void onMkd(const FtpCommand& command);
    void onRmd(const FtpCommand& command);
    void onDele(const FtpCommand& command);
    void onRnfr(const FtpCommand& command);
    void onRnto(const FtpCommand& command);
    void onSize(const FtpCommand& command);
    void onMdtm(const FtpCommand& command);
    void onMlst(const FtpCommand& command);
    // ftp_session_transfer.cpp
    void onPort(const FtpCommand& command);
    void onPasv(const FtpCommand& command);
    void onList(const FtpCommand& command);
    void onRetr(const FtpCommand& command);
    void onStor(const FtpCommand& command);
    void onRest(const FtpCommand& command);
    void onAbor(const FtpCommand& command);
    void abortTransfer();
    void beginTransfer(const std::function<DataTransfer*(QTcpSocket*)>& makeTransfer, const QString& what);
    void dataConnectionFailed(const QString& reason);
    void transferEnded(bool ok, bool localFault, const QString& problem);
    bool controlStillOpen() const;

    QTcpSocket* m_control;
    const ServerSettings& m_settings;
    const AccessFolder& m_folder;
    PasswordChecks& m_checks;
    quint64 m_passTicket = 0; // the password under check, until its answer
    QHostAddress m_peer;
    QString m_peerText;
    FileOperations* m_files;
    DataChannel* m_channel;
    QPointer<DataTransfer> m_transfer;
    QMetaObject::Connection m_waitForData;
    QTimer* m_idle;
    QTimer* m_loginDeadline;
    bool m_readingPaused = false;
    QElapsedTimer m_age;
    QElapsedTimer m_lastUseful;
    bool m_knownAddress = false;
    std::function<bool()> m_admitLogin;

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
