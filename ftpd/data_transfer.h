#pragma once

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
    // kept (a QSaveFile committed, a plain file flushed) only when
    // `stillWanted` says so at that moment: a client that vanished has not
    // finished its upload, even though its connection ended in the same way.
    static DataTransfer* receiving(QTcpSocket* socket, std::unique_ptr<QIODevice> target,
                                   std::function<bool()> stillWanted, int stallMs, QObject* parent);
    ~DataTransfer() override;

    void start();
    // Stops at once; a partial upload into a QSaveFile is thrown away.
    void abort();
    qint64 bytes() const { return m_bytes; }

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

    QPointer<QTcpSocket> m_socket; // owned by the data channel
    std::unique_ptr<QIODevice> m_file;
    bool m_send;
    std::function<bool()> m_stillWanted;
    QTimer* m_stall;
    QSocketNotifier* m_writable = nullptr;
    off_t m_offset = 0;
    QByteArray m_buffer; // for uploads, reused for every chunk
    qint64 m_bytes = 0;
    bool m_sourceDone = false;
    bool m_done = false;
};

} // namespace yz::ftpd
