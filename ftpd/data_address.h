#pragma once

#include <QHostAddress>
#include <QString>
#include <optional>

namespace yz::ftpd {

// Where a client asks the server to connect for an active-mode transfer.
struct DataAddress {
    QHostAddress host;
    quint16 port = 0;

    // "h1,h2,h3,h4,p1,p2" (PORT); nullopt for anything else.
    static std::optional<DataAddress> parsePort(const QString& argument);
    // "|1|192.0.2.1|5282|" or "|2|::1|5282|" with any delimiter from 33 to 126 (EPRT).
    static std::optional<DataAddress> parseEprt(const QString& argument);

    // The server connects only back to the client that asked, and never to a
    // privileged port, so nobody can make it knock on a third machine or on a
    // system service (the FTP bounce attack).
    bool allowedFor(const QHostAddress& controlPeer) const;

    // Two addresses are the same host also when one is an IPv4-mapped IPv6 form.
    static bool sameHost(const QHostAddress& a, const QHostAddress& b);
    // An IPv4-mapped IPv6 address as plain IPv4; others unchanged, scope dropped.
    static QHostAddress plain(const QHostAddress& address);
};

} // namespace yz::ftpd
