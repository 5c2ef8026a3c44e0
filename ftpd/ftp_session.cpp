#include "ftp_session.h"

#include "data_address.h"
#include "data_channel.h"
#include "data_transfer.h"
#include "file_operations.h"
#include "ftp_command.h"
#include "login_guard.h"
#include "password_cache.h"
#include "password_hash.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QSaveFile>
#include <QTcpSocket>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <sys/socket.h>

namespace yz::ftpd {

namespace {

// Lines a client may send ahead while a command is still being answered.
constexpr int MaxQueuedLines = 64;

bool isOneOf(const QByteArray& verb, std::initializer_list<const char*> verbs) {
    for (const char* v : verbs)
        if (verb == v)
            return true;
    return false;
}

} // namespace

FtpSession::FtpSession(QTcpSocket* control, const ServerSettings& settings, const AccessFolder& folder,
                       LoginGuard& guard, PasswordCache& passwords, QObject* parent)
    : QObject(parent), m_control(control), m_settings(settings), m_folder(folder), m_guard(guard),
      m_passwords(passwords), m_peer(DataAddress::plain(control->peerAddress())),
      m_peerText(QStringLiteral("%1:%2").arg(m_peer.toString()).arg(control->peerPort())),
      m_files(new FileOperations(folder, settings.rights)),
      m_channel(new DataChannel(m_peer, settings.dataConnectSeconds * 1000, this)), m_idle(new QTimer(this)) {
    m_control->setParent(this);
    // Some clients send ABOR as urgent data; it must arrive in the command
    // stream with the rest of its line.
    const int inline_ = 1;
    ::setsockopt(int(m_control->socketDescriptor()), SOL_SOCKET, SO_OOBINLINE, &inline_, sizeof inline_);
    m_idle->setSingleShot(true);
    connect(m_idle, &QTimer::timeout, this, [this] {
        log(QStringLiteral("空闲超时"));
        close({421, QStringLiteral("空闲超时，连接已关闭")});
    });
    connect(m_control, &QTcpSocket::readyRead, this, &FtpSession::readControl);
    connect(m_control, &QTcpSocket::disconnected, this, [this] {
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
    delete m_files;
}

void FtpSession::start() {
    log(QStringLiteral("新连接"));
    const QString welcome =
        m_settings.welcome.trimmed().isEmpty() ? QStringLiteral("FTP本地服务器已就绪") : m_settings.welcome;
    send(220, welcome);
    touch();
}

void FtpSession::log(const QString& text) {
    Q_EMIT logLine(m_peerText + u' ' + (m_loggedIn ? u'[' + m_account + QStringLiteral("] ") : QString()) +
                   text);
}

void FtpSession::touch() {
    if (m_closing)
        return;
    // Connections that never log in hold a place within the connection
    // limit; they get a minute at most, so they cannot lock the author out.
    constexpr int LoginLimitMs = 60 * 1000;
    const int idleMs = m_settings.idleSeconds * 1000;
    m_idle->start(m_loggedIn ? idleMs : qMin(idleMs, LoginLimitMs));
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
    m_idle->stop();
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
    QByteArray incoming = m_control->readAll();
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
    const QByteArray& verb = command.verb;
    if (verb != "RNTO")
        m_renameFrom.clear();

    if (verb == "USER")
        user(command.argument);
    else if (verb == "PASS")
        pass(command.argument);
    else if (verb == "QUIT") {
        log(QStringLiteral("退出"));
        close({221, m_settings.goodbye.trimmed().isEmpty() ? QStringLiteral("再见") : m_settings.goodbye});
    } else if (verb == "NOOP")
        send(200, QStringLiteral("NOOP 成功"));
    else if (verb == "SYST")
        send(215, QStringLiteral("UNIX Type: L8"));
    else if (verb == "FEAT")
        feat();
    else if (verb == "OPTS")
        opts(command.argument);
    else if (isOneOf(verb, {"AUTH", "PBSZ", "PROT", "CCC"}))
        send(502, QStringLiteral("本服务器不支持加密连接"));
    else if (verb == "HELP")
        send(214, QStringLiteral("请使用标准FTP客户端"));
    else if (!m_loggedIn)
        send(530, QStringLiteral("请先登录"));
    else
        executeLoggedIn(command);
}

void FtpSession::executeLoggedIn(const FtpCommand& command) {
    const QByteArray& verb = command.verb;
    const QString& arg = command.argument;
    if (verb == "PWD" || verb == "XPWD") {
        QString shown = m_cwd;
        shown.replace(u'"', QStringLiteral("\"\""));
        send(257, u'"' + shown + QStringLiteral("\" 是当前目录"));
    } else if (verb == "CWD" || verb == "XCWD")
        send(m_files->changeFolder(m_cwd, arg));
    else if (verb == "CDUP" || verb == "XCUP")
        send(m_files->changeFolder(m_cwd, QStringLiteral("..")));
    else if (verb == "TYPE") {
        const QString type = arg.trimmed().toUpper();
        if (type == u"I" || type == u"L 8" || type == u"A" || type == u"A N")
            send(200, QStringLiteral("传输类型已设为 %1").arg(type));
        else
            send(504, QStringLiteral("不支持此传输类型"));
    } else if (verb == "MODE")
        send(arg.trimmed().toUpper() == u"S" ? Reply{200, QStringLiteral("流模式")}
                                             : Reply{504, QStringLiteral("只支持流模式")});
    else if (verb == "STRU")
        send(arg.trimmed().toUpper() == u"F" ? Reply{200, QStringLiteral("文件结构")}
                                             : Reply{504, QStringLiteral("只支持文件结构")});
    else if (verb == "PORT" || verb == "EPRT")
        port(arg, verb == "EPRT");
    else if (verb == "PASV" || verb == "EPSV")
        passive(verb == "EPSV");
    else if (verb == "LIST" || verb == "NLST" || verb == "MLSD")
        list(command);
    else if (verb == "MLST")
        send(m_files->facts(m_cwd, arg));
    else if (verb == "SIZE")
        send(m_files->size(m_cwd, arg));
    else if (verb == "MDTM")
        send(m_files->modificationTime(m_cwd, arg));
    else if (verb == "RETR")
        retrieve(arg);
    else if (verb == "STOR" || verb == "APPE")
        store(arg, verb == "APPE");
    else if (verb == "DELE")
        sendLogged(m_files->deleteFile(m_cwd, arg), QStringLiteral("删除文件 %1").arg(arg));
    else if (verb == "MKD" || verb == "XMKD")
        sendLogged(m_files->makeFolder(m_cwd, arg), QStringLiteral("创建目录 %1").arg(arg));
    else if (verb == "RMD" || verb == "XRMD")
        sendLogged(m_files->removeFolder(m_cwd, arg), QStringLiteral("删除目录 %1").arg(arg));
    else if (verb == "RNFR")
        send(m_files->renameFrom(m_cwd, arg, m_renameFrom));
    else if (verb == "RNTO") {
        if (m_renameFrom.isEmpty()) {
            send(503, QStringLiteral("请先发送 RNFR"));
            return;
        }
        const QString from = m_renameFrom;
        m_renameFrom.clear();
        sendLogged(m_files->renameTo(m_cwd, from, arg), QStringLiteral("重命名 %1 为 %2").arg(from, arg));
    } else if (verb == "REST") {
        bool ok = false;
        const qint64 offset = arg.trimmed().toLongLong(&ok);
        if (!ok || offset < 0) {
            send(501, QStringLiteral("REST 参数错误"));
            return;
        }
        m_restart = offset;
        send(350, QStringLiteral("从第 %1 字节继续").arg(offset));
    } else if (verb == "ABOR")
        send(226, QStringLiteral("没有正在进行的传输"));
    else
        send(502, QStringLiteral("不支持的命令"));
}

void FtpSession::user(const QString& name) {
    if (m_loggedIn) {
        send(503, QStringLiteral("已经登录"));
        return;
    }
    m_account = name;
    // The same answer for every name, so the reply does not tell which
    // accounts exist; anonymous logins fail at the password like any other.
    send(331, QStringLiteral("请输入密码"));
}

void FtpSession::pass(const QString& password) {
    if (m_loggedIn) {
        send(503, QStringLiteral("已经登录"));
        return;
    }
    if (m_account.isEmpty()) {
        send(503, QStringLiteral("请先发送 USER"));
        return;
    }
    m_busy = true;
    const bool accountMatches = !m_settings.account.isEmpty() && m_account == m_settings.account;
    const QString hash = m_settings.passwordHash;
    if (accountMatches && m_passwords.knows(hash, password)) {
        passwordChecked(true, password);
        return;
    }
    // The hash is slow on purpose; it runs beside the event loop so other
    // sessions keep moving. A wrong account is checked too, so the time taken
    // does not tell which part was wrong.
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, password] {
        watcher->deleteLater();
        passwordChecked(watcher->result(), password);
    });
    watcher->setFuture(QtConcurrent::run([accountMatches, hash, password] {
        const bool right = PasswordHash::verify(hash, password);
        return accountMatches && right;
    }));
}

void FtpSession::passwordChecked(bool right, const QString& password) {
    if (m_closing)
        return;
    if (right) {
        m_passwords.remember(m_settings.passwordHash, password);
        m_loggedIn = true;
        m_misses = 0;
        m_guard.succeeded(m_peer.toString());
        m_cwd = QStringLiteral("/");
        log(QStringLiteral("登录成功"));
        send(230, QStringLiteral("登录成功"));
        m_busy = false;
        processQueue();
        return;
    }
    ++m_misses;
    const int delay = m_guard.failed(m_peer.toString());
    log(QStringLiteral("登录失败（账户“%1”，第%2次）").arg(m_account).arg(m_misses));
    m_account.clear();
    QTimer::singleShot(delay, this, [this] {
        if (m_misses >= LoginGuard::MissesPerSession) {
            close({421, QStringLiteral("密码错误次数过多，连接已关闭")});
            return;
        }
        send(530, QStringLiteral("账户或密码错误"));
        m_busy = false;
        touch();
        processQueue();
    });
}

void FtpSession::feat() {
    send(211, QStringLiteral("扩展功能：\nUTF8\nEPRT\nEPSV\nPASV\nSIZE\nMDTM\nREST STREAM\n"
                             "MLST type*;size*;modify*;perm*;\n结束"));
}

void FtpSession::opts(const QString& argument) {
    const QString option = argument.trimmed().toUpper();
    if (option == u"UTF8 ON" || option == u"UTF8" || option.startsWith(QStringLiteral("MLST")))
        send(200, QStringLiteral("已启用"));
    else
        send(501, QStringLiteral("不支持此选项"));
}

void FtpSession::port(const QString& argument, bool extended) {
    const std::optional<DataAddress> target =
        extended ? DataAddress::parseEprt(argument) : DataAddress::parsePort(argument);
    if (!target) {
        send(501, QStringLiteral("地址参数错误"));
        return;
    }
    if (!target->allowedFor(m_peer)) {
        log(QStringLiteral("拒绝数据连接到 %1:%2").arg(target->host.toString()).arg(target->port));
        send(504, QStringLiteral("只能连接到客户端自己的地址和1024以上的端口"));
        return;
    }
    m_channel->setActive(target->host, target->port);
    send(200, QStringLiteral("%1 命令成功").arg(extended ? QStringLiteral("EPRT") : QStringLiteral("PORT")));
}

void FtpSession::passive(bool extended) {
    const QHostAddress local = DataAddress::plain(m_control->localAddress());
    const bool v4 = local.protocol() == QAbstractSocket::IPv4Protocol;
    if (!extended && !v4) {
        send(425, QStringLiteral("IPv6 连接请使用 EPSV"));
        return;
    }
    const quint16 port = m_channel->listen(local);
    if (port == 0) {
        send(425, QStringLiteral("无法打开被动模式端口"));
        return;
    }
    if (extended) {
        send(229, QStringLiteral("进入扩展被动模式 (|||%1|)").arg(port));
        return;
    }
    const quint32 a = local.toIPv4Address();
    send(227, QStringLiteral("进入被动模式 (%1,%2,%3,%4,%5,%6)")
                  .arg(a >> 24)
                  .arg((a >> 16) & 0xFF)
                  .arg((a >> 8) & 0xFF)
                  .arg(a & 0xFF)
                  .arg(port >> 8)
                  .arg(port & 0xFF));
}

void FtpSession::list(const FtpCommand& command) {
    const auto kind = command.verb == "LIST"   ? FileOperations::ListKind::Long
                      : command.verb == "NLST" ? FileOperations::ListKind::Names
                                               : FileOperations::ListKind::Facts;
    QByteArray listing;
    const Reply refused = m_files->listing(m_cwd, command.argument, kind, listing);
    if (refused.code) {
        send(refused);
        return;
    }
    const int stallMs = m_settings.dataStallSeconds * 1000;
    beginTransfer(
        [this, listing, stallMs](QTcpSocket* socket) {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(listing);
            buffer->open(QIODevice::ReadOnly);
            return DataTransfer::sending(socket, std::move(buffer), stallMs, this);
        },
        QStringLiteral("目录列表"));
}

void FtpSession::retrieve(const QString& argument) {
    const qint64 offset = m_restart;
    m_restart = 0;
    QString disk;
    const Reply refused = m_files->fileToSend(m_cwd, argument, disk);
    if (refused.code) {
        send(refused);
        return;
    }
    auto file = std::make_unique<QFile>(disk);
    if (!file->open(QIODevice::ReadOnly)) {
        send(550, QStringLiteral("无法读取文件"));
        return;
    }
    if (offset > file->size() || !file->seek(offset)) {
        send(551, QStringLiteral("续传位置超出文件长度"));
        return;
    }
    const int stallMs = m_settings.dataStallSeconds * 1000;
    auto shared = std::make_shared<std::unique_ptr<QFile>>(std::move(file));
    beginTransfer(
        [this, shared, stallMs](QTcpSocket* socket) {
            return DataTransfer::sending(socket, std::move(*shared), stallMs, this);
        },
        QStringLiteral("下载 %1").arg(argument));
}

void FtpSession::store(const QString& argument, bool append) {
    const qint64 offset = m_restart;
    m_restart = 0;
    QString disk;
    const Reply refused = m_files->fileToReceive(m_cwd, argument, disk);
    if (refused.code) {
        send(refused);
        return;
    }
    std::unique_ptr<QIODevice> target;
    if (append || offset > 0) {
        // Appending and resuming continue the file in place, as asked.
        auto file = std::make_unique<QFile>(disk);
        const bool opened =
            append ? file->open(QIODevice::WriteOnly | QIODevice::Append) : file->open(QIODevice::ReadWrite);
        if (!opened || (!append && (offset > file->size() || !file->resize(offset) || !file->seek(offset)))) {
            send(550, QStringLiteral("无法写入文件"));
            return;
        }
        target = std::move(file);
    } else {
        // A new upload replaces the old file only once it is complete, so an
        // upload that breaks off never destroys the backup already there.
        auto file = std::make_unique<QSaveFile>(disk);
        file->setDirectWriteFallback(false);
        if (!file->open(QIODevice::WriteOnly)) {
            send(550, QStringLiteral("无法写入文件"));
            return;
        }
        target = std::move(file);
    }
    const int stallMs = m_settings.dataStallSeconds * 1000;
    auto shared = std::make_shared<std::unique_ptr<QIODevice>>(std::move(target));
    beginTransfer(
        [this, shared, stallMs](QTcpSocket* socket) {
            return DataTransfer::receiving(
                socket, std::move(*shared), [this] { return controlStillOpen(); }, stallMs, this);
        },
        QStringLiteral("上传 %1").arg(argument));
}

void FtpSession::beginTransfer(const std::function<DataTransfer*(QTcpSocket*)>& makeTransfer,
                               const QString& what) {
    if (!m_channel->isPrepared()) {
        send(425, QStringLiteral("请先发送 PORT、EPRT、PASV 或 EPSV"));
        return;
    }
    m_busy = true;
    m_transferWhat = what;
    m_idle->stop();
    send(150, QStringLiteral("打开数据连接：%1").arg(what));
    m_waitForData = connect(
        m_channel, &DataChannel::opened, this,
        [this, makeTransfer](QTcpSocket* socket) {
            m_transfer = makeTransfer(socket);
            connect(m_transfer, &DataTransfer::finished, this, &FtpSession::transferEnded);
            m_transfer->start();
        },
        Qt::SingleShotConnection);
    m_channel->open();
}

void FtpSession::dataConnectionFailed(const QString& reason) {
    QObject::disconnect(m_waitForData);
    log(QStringLiteral("数据连接失败：%1").arg(reason));
    m_channel->reset();
    m_transferWhat.clear();
    send(425, reason);
    m_busy = false;
    touch();
    processQueue();
}

void FtpSession::transferEnded(bool ok, bool localFault, const QString& problem) {
    const qint64 bytes = m_transfer ? m_transfer->bytes() : 0;
    if (m_transfer)
        m_transfer->deleteLater();
    m_transfer = nullptr;
    m_channel->reset();
    if (ok) {
        log(QStringLiteral("%1 完成，%2 字节").arg(m_transferWhat).arg(bytes));
        send(226, QStringLiteral("传输完成（%1 字节）").arg(bytes));
    } else {
        log(QStringLiteral("%1 失败：%2").arg(m_transferWhat, problem));
        send(localFault ? 451 : 426, problem);
    }
    m_transferWhat.clear();
    m_busy = false;
    touch();
    processQueue();
}

void FtpSession::abortTransfer() {
    if (m_transfer) {
        m_transfer->disconnect(this);
        m_transfer->abort();
        m_transfer->deleteLater();
        m_transfer = nullptr;
    }
    // A transfer still waiting for its connection gives up that connection.
    QObject::disconnect(m_waitForData);
    m_channel->reset();
    log(QStringLiteral("%1 已中止").arg(m_transferWhat));
    m_transferWhat.clear();
    send(426, QStringLiteral("传输已中止"));
    send(226, QStringLiteral("ABOR 成功"));
    m_busy = false;
    touch();
    processQueue();
}

} // namespace yz::ftpd
