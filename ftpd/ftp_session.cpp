#include "ftp_session.h"

#include "data_address.h"
#include "data_channel.h"
#include "data_transfer.h"
#include "file_operations.h"
#include "ftp_command.h"
#include "password_checks.h"

#include <QHash>
#include <QTcpSocket>
#include <QTimer>
#include <cerrno>
#include <sys/socket.h>

namespace yz::ftpd {

namespace {

// Lines a client may send ahead while a command is still being answered.
constexpr int MaxQueuedLines = 64;
// Replies not yet taken by the client: past this, its commands are not read
// until it reads, so a client that never reads cannot swell the server.
constexpr qint64 MaxUnsentReplyBytes = 64 * 1024;
// Commands are read in pieces of this size, so one piece's replies stay small.
constexpr qint64 ReadPieceBytes = 4096;

// What a client sent, fit for a log line: control characters shown as codes.
QString printable(const QString& text) {
    QString shown;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

} // namespace

FtpSession::FtpSession(QTcpSocket* control, const ServerSettings& settings, const AccessFolder& folder,
                       PasswordChecks& checks, QObject* parent)
    : QObject(parent), m_control(control), m_settings(settings), m_folder(folder), m_checks(checks),
      m_peer(DataAddress::plain(control->peerAddress())),
      m_peerText(QStringLiteral("%1:%2").arg(m_peer.toString()).arg(control->peerPort())),
      m_files(new FileOperations(folder, settings.rights)),
      m_channel(new DataChannel(m_peer, settings.dataConnectSeconds * 1000, this)), m_idle(new QTimer(this)),
      m_loginDeadline(new QTimer(this)) {
    m_control->setParent(this);
    // Qt reads no further ahead than this while the session does not read.
    m_control->setReadBufferSize(ReadPieceBytes * 4);
    // Some clients send ABOR as urgent data; it must arrive in the command
    // stream with the rest of its line.
    const int inline_ = 1;
    ::setsockopt(int(m_control->socketDescriptor()), SOL_SOCKET, SO_OOBINLINE, &inline_, sizeof inline_);
    m_idle->setSingleShot(true);
    connect(m_idle, &QTimer::timeout, this, [this] {
        log(QStringLiteral("空闲超时"));
        close({421, QStringLiteral("空闲超时，连接已关闭")});
    });
    // Until the login, one clock from the first moment: commands do not wind it back.
    m_loginDeadline->setSingleShot(true);
    connect(m_loginDeadline, &QTimer::timeout, this, [this] {
        log(QStringLiteral("未在限定时间内登录"));
        close({421, QStringLiteral("登录超时，连接已关闭")});
    });
    connect(m_control, &QTcpSocket::readyRead, this, &FtpSession::readControl);
    connect(m_control, &QTcpSocket::bytesWritten, this, [this] {
        if (m_readingPaused && m_control->bytesToWrite() <= MaxUnsentReplyBytes / 2) {
            m_readingPaused = false;
            readControl();
        }
    });
    connect(m_control, &QTcpSocket::disconnected, this, [this] {
        if (m_passTicket) {
            m_checks.abandon(m_passTicket);
            m_passTicket = 0;
        }
        if (m_transfer) {
            m_transfer->disconnect(this);
            m_transfer->abort();
            log(QStringLiteral("%1 未完成，已作废").arg(m_transferWhat));
        }
        log(QStringLiteral("连接已断开"));
        Q_EMIT ended();
        deleteLater();
    });
    connect(m_channel, &DataChannel::failed, this, &FtpSession::dataConnectionFailed);
}

FtpSession::~FtpSession() {
    // The children (the socket, the transfer) go after this body; none of
    // their last signals may reach a half-destroyed session.
    m_control->disconnect(this);
    if (m_transfer)
        m_transfer->disconnect(this);
    // A client that left before its password's answer: the check goes, and
    // counts as a miss for its address.
    if (m_passTicket)
        m_checks.abandon(m_passTicket);
    delete m_files;
}

qint64 FtpSession::quietMs() const {
    if (m_loggedIn || m_passTicket)
        return 0;
    return m_lastUseful.isValid() ? qMax<qint64>(1, m_lastUseful.elapsed()) : 1;
}

void FtpSession::start() {
    m_age.start();
    m_lastUseful.start();
    log(QStringLiteral("新连接"));
    const QString welcome =
        m_settings.welcome.trimmed().isEmpty() ? QStringLiteral("FTP本地服务器已就绪") : m_settings.welcome;
    send(220, welcome);
    m_loginDeadline->start(qMin(m_settings.idleSeconds, m_settings.loginSeconds) * 1000);
    touch();
}

void FtpSession::log(const QString& text) {
    // Names and arguments come from the client: no control character reaches the log raw.
    Q_EMIT logLine(printable(m_peerText + u' ' +
                             (m_loggedIn ? u'[' + m_account + QStringLiteral("] ") : QString()) + text));
}

void FtpSession::touch() {
    if (m_closing)
        return;
    m_idle->start(m_settings.idleSeconds * 1000);
}

void FtpSession::send(const Reply& reply) {
    if (m_control->state() == QAbstractSocket::ConnectedState)
        m_control->write(reply.wire());
}

void FtpSession::sendLogged(const Reply& reply, const QString& what) {
    log(what + (reply.positive() ? QStringLiteral(" 成功") : QStringLiteral(" 失败：") + reply.text));
    send(reply);
}

void FtpSession::close(const Reply& last) {
    if (m_closing)
        return;
    m_closing = true;
    if (m_passTicket) {
        m_checks.abandon(m_passTicket);
        m_passTicket = 0;
    }
    m_idle->stop();
    m_loginDeadline->stop();
    m_queue.clear();
    if (m_transfer) {
        m_transfer->disconnect(this);
        m_transfer->abort();
    }
    m_channel->reset();
    send(last);
    m_control->disconnectFromHost();
    // A client that reads nothing must not keep the session alive.
    QTimer::singleShot(3000, m_control, [control = m_control] { control->abort(); });
}

bool FtpSession::controlStillOpen() const {
    if (m_closing || m_control->state() != QAbstractSocket::ConnectedState)
        return false;
    // The client's FIN may be waiting in the kernel, not yet seen by Qt: a
    // client that vanished mid-upload closes both connections, and its data
    // connection's end alone looks just like a finished upload.
    char byte;
    const ssize_t got = ::recv(int(m_control->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got == 0)
        return false;
    return got > 0 || errno == EAGAIN || errno == EWOULDBLOCK;
}

void FtpSession::readControl() {
    while (!m_closing && m_control->bytesAvailable() > 0) {
        if (m_control->bytesToWrite() > MaxUnsentReplyBytes) {
            // Resumed by bytesWritten once the client has read its replies.
            m_readingPaused = true;
            return;
        }
        takeBytes(m_control->read(ReadPieceBytes));
    }
}

void FtpSession::takeBytes(QByteArray incoming) {
    while (!incoming.isEmpty() && !m_closing) {
        const qsizetype newline = incoming.indexOf('\n');
        if (m_discardingLine) {
            // The rest of an overlong line: dropped up to its end.
            if (newline < 0)
                return;
            incoming.remove(0, newline + 1);
            m_discardingLine = false;
            continue;
        }
        if (newline < 0) {
            m_buffer += incoming;
            if (m_buffer.size() >= FtpCommand::MaxLineBytes) {
                m_buffer.clear();
                m_discardingLine = true;
                log(QStringLiteral("命令行过长，已拒绝"));
                send(500, QStringLiteral("命令行过长"));
            }
            return;
        }
        QByteArray line = m_buffer + incoming.left(newline);
        m_buffer.clear();
        incoming.remove(0, newline + 1);
        if (line.size() >= FtpCommand::MaxLineBytes) {
            log(QStringLiteral("命令行过长，已拒绝"));
            send(500, QStringLiteral("命令行过长"));
            continue;
        }
        takeLine(line);
    }
}

void FtpSession::takeLine(const QByteArray& line) {
    if (!m_transferWhat.isEmpty()) {
        // ABOR is the one command answered while a transfer runs.
        const FtpCommand command = FtpCommand::parse(line);
        if (command.ok() && command.verb == "ABOR") {
            abortTransfer();
            return;
        }
    }
    if (m_queue.size() >= MaxQueuedLines) {
        close({421, QStringLiteral("命令太多，连接已关闭")});
        return;
    }
    m_queue.append(line);
    processQueue();
}

void FtpSession::processQueue() {
    while (!m_busy && !m_closing && !m_queue.isEmpty()) {
        touch();
        execute(FtpCommand::parse(m_queue.takeFirst()));
    }
}

// Every verb and where it is answered, one family to a file:
//   ftp_session_login.cpp     USER PASS QUIT
//   ftp_session_protocol.cpp  NOOP SYST FEAT OPTS HELP AUTH PBSZ PROT CCC TYPE MODE STRU
//   ftp_session_files.cpp     PWD CWD CDUP MKD RMD DELE RNFR RNTO SIZE MDTM MLST (and their X forms)
//   ftp_session_transfer.cpp  PORT EPRT PASV EPSV LIST NLST MLSD RETR STOR APPE REST ABOR
const QHash<QByteArray, FtpSession::Verb>& FtpSession::verbs() {
    static const QHash<QByteArray, Verb> table{
        {"USER", {&FtpSession::onUser, true}},  {"PASS", {&FtpSession::onPass, true}},
        {"QUIT", {&FtpSession::onQuit, true}},

        {"NOOP", {&FtpSession::onNoop, true}},  {"SYST", {&FtpSession::onSyst, true}},
        {"FEAT", {&FtpSession::onFeat, true}},  {"OPTS", {&FtpSession::onOpts, true}},
        {"HELP", {&FtpSession::onHelp, true}},  {"AUTH", {&FtpSession::onTls, true}},
        {"PBSZ", {&FtpSession::onTls, true}},   {"PROT", {&FtpSession::onTls, true}},
        {"CCC", {&FtpSession::onTls, true}},    {"TYPE", {&FtpSession::onType, false}},
        {"MODE", {&FtpSession::onMode, false}}, {"STRU", {&FtpSession::onStru, false}},

        {"PWD", {&FtpSession::onPwd, false}},   {"XPWD", {&FtpSession::onPwd, false}},
        {"CWD", {&FtpSession::onCwd, false}},   {"XCWD", {&FtpSession::onCwd, false}},
        {"CDUP", {&FtpSession::onCdup, false}}, {"XCUP", {&FtpSession::onCdup, false}},
        {"MKD", {&FtpSession::onMkd, false}},   {"XMKD", {&FtpSession::onMkd, false}},
        {"RMD", {&FtpSession::onRmd, false}},   {"XRMD", {&FtpSession::onRmd, false}},
        {"DELE", {&FtpSession::onDele, false}}, {"RNFR", {&FtpSession::onRnfr, false}},
        {"RNTO", {&FtpSession::onRnto, false}}, {"SIZE", {&FtpSession::onSize, false}},
        {"MDTM", {&FtpSession::onMdtm, false}}, {"MLST", {&FtpSession::onMlst, false}},

        {"PORT", {&FtpSession::onPort, false}}, {"EPRT", {&FtpSession::onPort, false}},
        {"PASV", {&FtpSession::onPasv, false}}, {"EPSV", {&FtpSession::onPasv, false}},
        {"LIST", {&FtpSession::onList, false}}, {"NLST", {&FtpSession::onList, false}},
        {"MLSD", {&FtpSession::onList, false}}, {"RETR", {&FtpSession::onRetr, false}},
        {"STOR", {&FtpSession::onStor, false}}, {"APPE", {&FtpSession::onStor, false}},
        {"REST", {&FtpSession::onRest, false}}, {"ABOR", {&FtpSession::onAbor, false}},
    };
    return table;
}

void FtpSession::execute(const FtpCommand& command) {
    switch (command.fault) {
    case FtpCommand::Fault::None:
        break;
    case FtpCommand::Fault::Empty:
        send(500, QStringLiteral("空命令"));
        return;
    case FtpCommand::Fault::NulByte:
        send(501, QStringLiteral("命令中不能含有NUL字节"));
        return;
    case FtpCommand::Fault::BadUtf8:
        send(501, QStringLiteral("参数不是有效的UTF-8文本"));
        return;
    case FtpCommand::Fault::BadVerb:
        send(500, QStringLiteral("无法识别的命令"));
        return;
    }
    if (command.verb != "RNTO")
        m_renameFrom.clear();
    const auto verb = verbs().constFind(command.verb);
    if (verb == verbs().constEnd()) {
        send(m_loggedIn ? Reply{502, QStringLiteral("不支持的命令")}
                        : Reply{530, QStringLiteral("请先登录")});
        return;
    }
    if (!verb->beforeLogin && !m_loggedIn) {
        send(530, QStringLiteral("请先登录"));
        return;
    }
    (this->*verb->answer)(command);
}

} // namespace yz::ftpd
