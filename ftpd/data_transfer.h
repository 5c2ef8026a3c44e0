#pragma once

#include "upload_target.h"
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <sys/types.h>

class QIODevice;
class QSocketNotifier;
class QTimer;

namespace yz::ftpd {

// Moves the bytes of one transfer between a file (or a listing in memory)
// and an open data connection, in chunks, never blocking the event loop. A
// connection that makes no progress for the stall limit is given up.
class DataTransfer : public QObject {
    Q_OBJECT
public:
    // Sends everything `source` holds, then closes the connection.
    static DataTransfer* sending(QTcpSocket* socket, std::unique_ptr<QIODevice> source, int stallMs,
                                 QObject* parent);
    // Stores what arrives until the client closes the connection. The end is
    // kept (committed: synced, closed, renamed over the old file) only when
    // the connection was closed, not reset (`wasReset`), and `stillWanted`
    // says so at that moment: a client that vanished has not finished its
    // upload, even though its connection ended in a way that looks alike.
    static DataTransfer* receiving(QTcpSocket* socket, std::unique_ptr<UploadTarget> target,
                                   std::function<bool()> wasReset, std::function<bool()> stillWanted,
                                   int stallMs, QObject* parent);
    ~DataTransfer() override;

    void start();
    // Stops at once; a partial new upload is thrown away.
    void abort();
    qint64 bytes() const { return m_bytes; }
    // An upload failed for want of space on the server's disk.
    bool outOfSpace() const { return m_outOfSpace; }

Q_SIGNALS:
    // `localFault`: the disk failed, not the connection.
    void finished(bool ok, bool localFault, const QString& problem);

private:
    DataTransfer(QTcpSocket* socket, std::unique_ptr<QIODevice> file, bool send, int stallMs,
                 QObject* parent);
    void fill();
    void sendFile();
    void drain();
    void connectionEnded();
    void keepUpload();
    void finish(bool ok, bool localFault, const QString& problem);
    void dropFile();

    QPointer<QTcpSocket> m_socket;          // owned by the data channel
    std::unique_ptr<QIODevice> m_file;      // what is sent
    std::unique_ptr<UploadTarget> m_target; // where an upload goes
    bool m_send;
    std::function<bool()> m_wasReset;
    std::function<bool()> m_stillWanted;
    QTimer* m_stall;
    QSocketNotifier* m_writable = nullptr;
    off_t m_offset = 0;
    QByteArray m_buffer; // for uploads, reused for every chunk
    qint64 m_bytes = 0;
    bool m_sourceDone = false;
    bool m_done = false;
    bool m_outOfSpace = false;
    QString m_writeFailure; // an upload whose file failed: the rest is dropped
};

} // namespace yz::ftpd
