// The commands that move data: PORT, EPRT, PASV, EPSV, LIST, NLST, MLSD,
// RETR, STOR, APPE, REST, ABOR, and the life of one transfer.

#include "ftp_session.h"

#include "data_address.h"
#include "data_channel.h"
#include "data_transfer.h"
#include "file_operations.h"
#include "ftp_command.h"
#include "upload_target.h"

#include <QBuffer>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>

namespace yz::ftpd {

// PORT and EPRT share this handler; the verb picks the parser. The target must pass allowedFor
// against the control connection's peer. A refused target is logged and never reaches the channel.
void FtpSession::onPort(const FtpCommand& command) {
    const QString& argument = command.argument;
    const bool extended = command.verb == "EPRT";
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
    // The address is only recorded here; the connection is made when a transfer calls open().
    m_channel->setActive(target->host, target->port);
    send(200, QStringLiteral("%1 命令成功").arg(extended ? QStringLiteral("EPRT") : QStringLiteral("PORT")));
}

void FtpSession::onPasv(const FtpCommand& command) {
    const bool extended = command.verb == "EPSV";
    // The passive port listens on the address the client already reached over the control
    // connection.
    const QHostAddress local = DataAddress::plain(m_control->localAddress());
    const bool v4 = local.protocol() == QAbstractSocket::IPv4Protocol;
    // A PASV reply can only carry four IPv4 numbers, so IPv6 clients must use EPSV.
    if (!extended && !v4) {
        send(425, QStringLiteral("IPv6 连接请使用 EPSV"));
        return;
    }
    const quint16 port = m_channel->listen(local);
    // A port of 0 means the channel could not listen.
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

void FtpSession::onList(const FtpCommand& command) {
    const auto kind = command.verb == "LIST"   ? FileOperations::ListKind::Long
                      : command.verb == "NLST" ? FileOperations::ListKind::Names
                                               : FileOperations::ListKind::Facts;
    QByteArray listing;
    // The whole listing is built before the 150 reply. A nonzero code means the path was refused
    // and no data connection is opened.
    const Reply refused = m_files->listing(m_cwd, command.argument, kind, listing);
    if (refused.code) {
        send(refused);
        return;
    }
    const int stallMs = m_settings.dataStallSeconds * 1000;
    beginTransfer(
        [this, listing, stallMs](QTcpSocket* socket) {
            m_channel->stopWatching();
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(listing);
            buffer->open(QIODevice::ReadOnly);
            return DataTransfer::sending(socket, std::move(buffer), stallMs, this);
        },
        QStringLiteral("目录列表"));
}

void FtpSession::onRetr(const FtpCommand& command) {
    const QString& argument = command.argument;
    // The REST offset is consumed here, even if RETR then fails, so it never carries over to a
    // later command.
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
    // An offset equal to the size is allowed and sends nothing. Only an offset past the end, or a
    // failed seek, gets 551.
    if (offset > file->size() || !file->seek(offset)) {
        send(551, QStringLiteral("续传位置超出文件长度"));
        return;
    }
    const int stallMs = m_settings.dataStallSeconds * 1000;
    // std::function needs a copyable lambda, so the file sits behind a shared_ptr. It is moved out
    // on the factory's single call, which SingleShotConnection guarantees.
    auto shared = std::make_shared<std::unique_ptr<QFile>>(std::move(file));
    beginTransfer(
        [this, shared, stallMs](QTcpSocket* socket) {
            m_channel->stopWatching();
            return DataTransfer::sending(socket, std::move(*shared), stallMs, this);
        },
        QStringLiteral("下载 %1").arg(argument));
}

void FtpSession::onStor(const FtpCommand& command) {
    const QString& argument = command.argument;
    const bool append = command.verb == "APPE";
    const qint64 offset = m_restart;
    m_restart = 0;
    QString disk;
    const Reply refused = m_files->fileToReceive(m_cwd, argument, disk);
    if (refused.code) {
        send(refused);
        return;
    }
    // A new upload replaces the old file only once it is complete and on
    // disk, so an upload that breaks off never destroys the backup already
    // there; appending and resuming continue the file in place, as asked.
    QString why;
    // APPE wins over a REST offset: REST 100 followed by APPE appends and ignores the 100.
    std::unique_ptr<UploadTarget> target = append       ? UploadTarget::appending(disk, &why)
                                           : offset > 0 ? UploadTarget::resuming(disk, offset, &why)
                                                        : UploadTarget::replacing(disk, &why);
    if (!target) {
        log(QStringLiteral("无法写入 %1：%2").arg(argument, why));
        // 551 marks only a failed resume; appending or replacing failures get 550.
        send(offset > 0 && !append ? 551 : 550, QStringLiteral("无法写入文件"));
        return;
    }
    const int stallMs = m_settings.dataStallSeconds * 1000;
    auto shared = std::make_shared<std::unique_ptr<UploadTarget>>(std::move(target));
    beginTransfer(
        [this, shared, stallMs](QTcpSocket* socket) {
            // The transfer polls both callbacks: whether the data channel was reset and whether
            // the control connection is still open.
            return DataTransfer::receiving(
                socket, std::move(*shared), [channel = m_channel] { return channel->wasReset(); },
                [this] { return controlStillOpen(); }, stallMs, this);
        },
        QStringLiteral("上传 %1").arg(argument));
}

void FtpSession::onRest(const FtpCommand& command) {
    bool ok = false;
    // toLongLong fails on an empty or non-numeric argument; a negative offset is refused as well.
    const qint64 offset = command.argument.trimmed().toLongLong(&ok);
    if (!ok || offset < 0) {
        send(501, QStringLiteral("REST 参数错误"));
        return;
    }
    m_restart = offset;
    send(350, QStringLiteral("从第 %1 字节继续").arg(offset));
}

// ABOR while a transfer runs is taken ahead of the queue (abortTransfer).
void FtpSession::onAbor(const FtpCommand&) {
    send(226, QStringLiteral("没有正在进行的传输"));
}

// Transfers need a prepared channel from PORT, EPRT, PASV or EPSV. The session is marked busy and
// the idle timer stops until transferEnded, dataConnectionFailed or abortTransfer clears it.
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
    // The connection handle is kept so a failure or an abort can detach the factory before the
    // channel opens.
    m_waitForData = connect(
        m_channel, &DataChannel::opened, this,
        [this, makeTransfer](QTcpSocket* socket) {
            m_transfer = makeTransfer(socket);
            connect(m_transfer, &DataTransfer::finished, this, &FtpSession::transferEnded);
            m_transfer->start();
        },
        Qt::SingleShotConnection);
    // Connecting before open() means an opened signal emitted during open() still reaches the
    // factory.
    m_channel->open();
}

void FtpSession::dataConnectionFailed(const QString& reason) {
    // Disconnecting first keeps a late opened signal from starting a transfer. The busy flag
    // clears only after the 425 reply, then queued commands run.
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
    // The byte count is read before the transfer is scheduled for deletion.
    const qint64 bytes = m_transfer ? m_transfer->bytes() : 0;
    // 452: insufficient storage, so the client can tell the author the disk is full.
    const int failure = !localFault ? 426 : m_transfer && m_transfer->outOfSpace() ? 452 : 451;
    if (m_transfer)
        m_transfer->deleteLater();
    m_transfer = nullptr;
    m_channel->reset();
    if (ok) {
        log(QStringLiteral("%1 完成，%2 字节").arg(m_transferWhat).arg(bytes));
        send(226, QStringLiteral("传输完成（%1 字节）").arg(bytes));
    } else {
        log(QStringLiteral("%1 失败：%2").arg(m_transferWhat, problem));
        send(failure, problem);
    }
    m_transferWhat.clear();
    m_busy = false;
    touch();
    processQueue();
}

void FtpSession::abortTransfer() {
    if (m_transfer) {
        // Disconnecting first stops the finished signal from abort() reaching transferEnded and
        // sending a second reply.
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
    // The aborted transfer gets 426, then ABOR itself gets 226, in that order.
    send(426, QStringLiteral("传输已中止"));
    send(226, QStringLiteral("ABOR 成功"));
    m_busy = false;
    touch();
    processQueue();
}

} // namespace yz::ftpd
