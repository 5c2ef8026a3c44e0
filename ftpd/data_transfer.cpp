#include "data_transfer.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sys/sendfile.h>

namespace yz::ftpd {

namespace {
constexpr qint64 ChunkBytes = 256 * 1024;
constexpr qint64 HighWaterBytes = 1024 * 1024;
constexpr qint64 SendTurnBytes = 8 * 1024 * 1024;
constexpr int CommitGraceMs = 20;
} // namespace

DataTransfer* DataTransfer::sending(QTcpSocket* socket, std::unique_ptr<QIODevice> source, int stallMs,
                                    QObject* parent) {
    return new DataTransfer(socket, std::move(source), true, stallMs, parent);
}

DataTransfer* DataTransfer::receiving(QTcpSocket* socket, std::unique_ptr<UploadTarget> target,
                                      std::function<bool()> wasReset, std::function<bool()> stillWanted,
                                      int stallMs, QObject* parent) {
    auto* transfer = new DataTransfer(socket, nullptr, false, stallMs, parent);
    transfer->m_target = std::move(target);
    transfer->m_wasReset = std::move(wasReset);
    transfer->m_stillWanted = std::move(stillWanted);
    transfer->m_buffer.resize(ChunkBytes);
    return transfer;
}

DataTransfer::DataTransfer(QTcpSocket* socket, std::unique_ptr<QIODevice> file, bool send, int stallMs,
                           QObject* parent)
    : QObject(parent), m_socket(socket), m_file(std::move(file)), m_send(send), m_stall(new QTimer(this)) {
    m_stall->setSingleShot(true);
    m_stall->setInterval(stallMs);
    connect(m_stall, &QTimer::timeout, this,
            [this] { finish(false, false, QStringLiteral("数据连接停滞超时")); });
}

DataTransfer::~DataTransfer() {
    if (m_socket)
        m_socket->disconnect(this);
    dropFile();
}

void DataTransfer::start() {
    connect(m_socket, &QTcpSocket::disconnected, this, &DataTransfer::connectionEnded);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The client closing its end is how an upload ends; it is judged
        // when the connection is gone.
        if (error != QAbstractSocket::RemoteHostClosedError)
            finish(false, false, m_socket->errorString());
    });
    m_stall->start();
    if (m_send && qobject_cast<QFile*>(m_file.get())) {
        // Files go straight from the page cache to the socket (sendfile),
        // past Qt's write buffer, which stays empty meanwhile.
        m_writable = new QSocketNotifier(m_socket->socketDescriptor(), QSocketNotifier::Write, this);
        m_writable->setEnabled(false);
        connect(m_writable, &QSocketNotifier::activated, this, &DataTransfer::sendFile);
        m_offset = m_file->pos();
        sendFile();
    } else if (m_send) {
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
            m_stall->start();
            fill();
        });
        fill();
    } else {
        connect(m_socket, &QTcpSocket::readyRead, this, &DataTransfer::drain);
        drain();
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            connectionEnded();
    }
}

void DataTransfer::fill() {
    while (!m_done && !m_sourceDone && m_socket->bytesToWrite() < HighWaterBytes) {
        const QByteArray chunk = m_file->read(ChunkBytes);
        if (chunk.isEmpty()) {
            if (!m_file->atEnd()) {
                finish(false, true, QStringLiteral("读取文件失败"));
                return;
            }
            m_sourceDone = true;
            // Closing waits until every byte has gone out.
            m_socket->disconnectFromHost();
            if (m_socket->state() == QAbstractSocket::UnconnectedState)
                connectionEnded();
            return;
        }
        m_socket->write(chunk);
        m_bytes += chunk.size();
    }
}

void DataTransfer::sendFile() {
    m_writable->setEnabled(false);
    const int socket = int(m_socket->socketDescriptor());
    const int file = int(static_cast<QFile*>(m_file.get())->handle());
    // A bounded share per turn keeps the other sessions moving.
    for (qint64 sentNow = 0; !m_done && sentNow < SendTurnBytes;) {
        const ssize_t sent = ::sendfile(socket, file, &m_offset, size_t(ChunkBytes * 4));
        if (sent > 0) {
            sentNow += sent;
            m_bytes += sent;
            m_stall->start();
            continue;
        }
        if (sent == 0) {
            m_sourceDone = true;
            m_socket->disconnectFromHost();
            if (m_socket && m_socket->state() == QAbstractSocket::UnconnectedState)
                connectionEnded();
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        finish(false, errno == EIO, QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    if (!m_done)
        m_writable->setEnabled(true);
}

void DataTransfer::drain() {
    while (!m_done && m_socket->bytesAvailable() > 0) {
        const qint64 got = m_socket->read(m_buffer.data(), m_buffer.size());
        if (got <= 0)
            break;
        m_stall->start();
        if (!m_writeFailure.isEmpty())
            continue; // dropped: the file has already failed
        if (!m_target->write(m_buffer.constData(), got)) {
            // The client is still sending: a reset now would reach it as a
            // broken connection, and the reason (a full disk, say) would be
            // lost. The partial file goes at once, giving its space back;
            // the rest is read and dropped until the client's end, and then
            // the failure is answered on the control connection.
            m_outOfSpace = m_target->outOfSpace();
            m_writeFailure = m_target->errorString();
            m_target->discard();
            continue;
        }
        m_bytes += got;
    }
}

void DataTransfer::connectionEnded() {
    if (m_done)
        return;
    if (m_send) {
        if (m_sourceDone && m_socket->bytesToWrite() == 0)
            finish(true, false, QString());
        else
            finish(false, false, QStringLiteral("客户端提前关闭了数据连接"));
        return;
    }
    drain();
    if (m_done)
        return;
    if (!m_writeFailure.isEmpty()) {
        finish(false, true, m_writeFailure);
        return;
    }
    // A connection reset half-way ends an upload just as a close does for
    // Qt; the kernel still knows which it was.
    if (m_wasReset && m_wasReset()) {
        finish(false, false, QStringLiteral("数据连接被重置，上传作废"));
        return;
    }
    // A client that dies closes all its connections within moments of each
    // other, not necessarily the control connection first: look at it a
    // little later, before the old file is replaced.
    QTimer::singleShot(CommitGraceMs, this, &DataTransfer::keepUpload);
}

void DataTransfer::keepUpload() {
    if (m_done)
        return;
    if (m_stillWanted && !m_stillWanted()) {
        finish(false, false, QStringLiteral("客户端已断开，上传作废"));
        return;
    }
    if (!m_target->commit()) {
        m_outOfSpace = m_target->outOfSpace();
        finish(false, true, m_target->errorString());
        return;
    }
    m_target.reset();
    finish(true, false, QString());
}

void DataTransfer::abort() {
    finish(false, false, QStringLiteral("传输已中止"));
}

void DataTransfer::dropFile() {
    if (m_target)
        m_target->discard();
    m_target.reset();
    m_file.reset();
}

void DataTransfer::finish(bool ok, bool localFault, const QString& problem) {
    if (m_done)
        return;
    m_done = true;
    m_stall->stop();
    if (m_writable)
        m_writable->setEnabled(false);
    if (m_socket)
        m_socket->disconnect(this);
    if (!ok) {
        dropFile();
        if (m_socket)
            m_socket->abort();
    }
    Q_EMIT finished(ok, localFault, problem);
}

} // namespace yz::ftpd
