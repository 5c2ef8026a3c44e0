/*
 * Test helpers that serve HTTP or HTTPS from the loopback address. TlsTcpServer hands out
 * QSslSocket connections when a certificate is set, and plain TCP sockets otherwise.
 * LocalHttpServer listens on an ephemeral port, gathers each request up to its blank line, looks
 * the path up in a route table and answers according to the route's Kind. Unknown paths get 404,
 * and requests() counts every request head that was read in full. Every answer sends Connection:
 * close, so each connection carries one request.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

// Accepts TLS connections with the given certificate.
class TlsTcpServer : public QTcpServer {
public:
    QSslCertificate certificate;
    QSslKey key;

protected:
    void incomingConnection(qintptr descriptor) override {
        // With no certificate the base class queues a plain QTcpSocket.
        if (certificate.isNull()) {
            QTcpServer::incomingConnection(descriptor);
            return;
        }
        auto* socket = new QSslSocket(this);
        // A descriptor that cannot be adopted drops the connection.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        // The socket is queued before the handshake starts, so nextPendingConnection returns the
        // QSslSocket and readyRead later carries decrypted bytes.
        addPendingConnection(socket);
        socket->startServerEncryption();
    }
};

// A small HTTP/1.1 server on 127.0.0.1 for the download tests. Each path has
// a behaviour: a body, an error status, a redirect, a cut-off body, an
// endless body, or silence.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    enum class Kind { Body, Status, RedirectToSelf, Truncated, Huge, Endless, Stall };
    struct Route {
        Kind kind = Kind::Body;
        QByteArray body;
        QByteArray contentType = "image/jpeg";
        int status = 200;
    };

    LocalHttpServer() {
        // Port 0 lets the system choose a free port; url() reads back the port that was actually
        // bound.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
    }
    // Serves HTTPS with this certificate instead.
    LocalHttpServer(const QSslCertificate& certificate, const QSslKey& key) {
        m_server.certificate = certificate;
        m_server.key = key;
        m_tls = true;
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
    }

    // Paths match the request target byte for byte, including any query.
    void route(const QByteArray& path, const Route& route) { m_routes.insert(path, route); }
    QString url(const QByteArray& path) const {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(m_server.serverPort())
            .arg(QString::fromLatin1(path));
    }
    int requests() const { return m_requests; }

private:
    void accept() {
        // Drains every connection that is waiting, not just one per signal.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket* socket) {
        QByteArray& buffer = m_pending[socket];
        buffer += socket->readAll();
        // The head may arrive in several reads, so bytes accumulate per socket until "\r\n\r\n"
        // appears. Any request body is ignored.
        const int end = int(buffer.indexOf("\r\n\r\n"));
        if (end < 0)
            return;
        // The path is the second word of the request line, so "GET /x HTTP/1.1" gives "/x".
        const QList<QByteArray> words = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_pending.remove(socket);
        ++m_requests;
        const QByteArray path = words.size() > 1 ? words.at(1) : QByteArray("/");
        answer(socket, path, m_routes.value(path, Route{Kind::Status, {}, {}, 404}));
    }

    void answer(QTcpSocket* socket, const QByteArray& path, const Route& route) {
        auto head = [](int status, const QByteArray& type, qint64 length, const QByteArray& extra = {}) {
            // The reason phrase is a fixed placeholder. A length of -1 leaves out Content-Length,
            // so only closing the connection ends the body.
            QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nConnection: close\r\n";
            if (!type.isEmpty())
                text += "Content-Type: " + type + "\r\n";
            if (length >= 0)
                text += "Content-Length: " + QByteArray::number(length) + "\r\n";
            return text + extra + "\r\n";
        };
        switch (route.kind) {
        case Kind::Body:
            socket->write(head(200, route.contentType, route.body.size()) + route.body);
            socket->disconnectFromHost();
            break;
        case Kind::Status:
            // The body is the same nine bytes whatever status the route carries.
            socket->write(head(route.status, "text/html", 9) + "not found");
            socket->disconnectFromHost();
            break;
        case Kind::RedirectToSelf:
            // Points back at the same URL, so a client that follows redirects would loop.
            socket->write(head(302, {}, 0, "Location: " + url(path).toLatin1() + "\r\n"));
            socket->disconnectFromHost();
            break;
        case Kind::Truncated:
            // Announces four times the bytes it sends and then closes: a 1000-byte body is
            // announced as 4000, so the client sees a short body.
            socket->write(head(200, route.contentType, route.body.size() * 4) + route.body);
            socket->disconnectFromHost();
            break;
        case Kind::Huge:
            // Announces 104857600 bytes (100 MiB) and streams zeros toward that length.
            socket->write(head(200, route.contentType, qint64(100) * 1024 * 1024));
            stream(socket);
            break;
        case Kind::Endless:
            socket->write(head(200, route.contentType, -1));
            stream(socket);
            break;
        case Kind::Stall:
            break; // reads the request and never answers
        }
    }

    // Sends zeros as fast as the client takes them, until it hangs up.
    void stream(QTcpSocket* socket) {
        const QByteArray chunk(64 * 1024, '\0');
        // Another chunk is queued only while less than one chunk is waiting, which keeps the send
        // buffer bounded however slowly the client reads.
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
            if (socket->bytesToWrite() < chunk.size())
                socket->write(chunk);
        });
        socket->write(chunk);
    }

    TlsTcpServer m_server; // plain TCP unless given a certificate
    bool m_tls = false;
    QHash<QByteArray, Route> m_routes;
    QHash<QTcpSocket*, QByteArray> m_pending;
    int m_requests = 0;
};
