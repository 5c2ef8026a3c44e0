/*
 * Parses the address a client gives for an active-mode data connection, either PORT's six
 * comma-separated numbers or EPRT's delimited protocol, address and port. It also decides whether
 * the server may connect there. Every parser returns nullopt on any malformed part, with
 * smallNumber checking each number's digits and range. plain and sameHost compare hosts with
 * IPv4-mapped IPv6 folded to IPv4 and scope ids dropped, and allowedFor uses them against the
 * control connection's peer.
 */
#include "data_address.h"

#include <QStringList>

namespace yz::ftpd {

namespace {

// Accepts only one to five ASCII digits, with no sign or spaces, so toInt cannot overflow. For
// example, "65536" against a max of 65535 gives nullopt.
std::optional<int> smallNumber(const QString& text, int max) {
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int value = text.toInt();
    if (value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<DataAddress> DataAddress::parsePort(const QString& argument) {
    const QStringList parts = argument.trimmed().split(u',');
    if (parts.size() != 6)
        return std::nullopt;
    int values[6];
    for (int i = 0; i < 6; ++i) {
        const std::optional<int> value = smallNumber(parts.at(i).trimmed(), 255);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    DataAddress address;
    address.host = QHostAddress(quint32(values[0]) << 24 | quint32(values[1]) << 16 |
                                quint32(values[2]) << 8 | quint32(values[3]));
    address.port = quint16(values[4] * 256 + values[5]);
    return address;
}

std::optional<DataAddress> DataAddress::parseEprt(const QString& argument) {
    const QString text = argument.trimmed();
    // Seven characters is the shortest possible form: four delimiters plus at least one character
    // each for protocol, address and port.
    if (text.size() < 7)
        return std::nullopt;
    const QChar delimiter = text.front();
    // The delimiter must be printable ASCII other than space, and the text must end with the same
    // character.
    if (delimiter.unicode() < 33 || delimiter.unicode() > 126 || text.back() != delimiter)
        return std::nullopt;
    const QStringList parts = text.split(delimiter);
    // "", protocol, address, port, ""
    if (parts.size() != 5)
        return std::nullopt;
    const std::optional<int> protocol = smallNumber(parts.at(1), 2);
    const std::optional<int> port = smallNumber(parts.at(3), 65535);
    // The protocol must be 1 or 2; smallNumber already rejects anything above 2.
    if (!protocol || !port || *protocol < 1)
        return std::nullopt;
    QHostAddress host;
    if (!host.setAddress(parts.at(2)))
        return std::nullopt;
    const bool wantsV4 = *protocol == 1;
    // The address family must match the protocol number, so "|1|::1|5282|" is refused.
    if (wantsV4 != (host.protocol() == QAbstractSocket::IPv4Protocol))
        return std::nullopt;
    if (!host.scopeId().isEmpty())
        return std::nullopt; // a scope names an interface, not a host
    return DataAddress{host, quint16(*port)};
}

QHostAddress DataAddress::plain(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4);
    QHostAddress unscoped = address;
    unscoped.setScopeId(QString());
    return unscoped;
}

bool DataAddress::sameHost(const QHostAddress& a, const QHostAddress& b) {
    return plain(a) == plain(b);
}

bool DataAddress::allowedFor(const QHostAddress& controlPeer) const {
    // Ports below 1024 are refused, and the hosts are compared in their plain form.
    return port >= 1024 && sameHost(host, controlPeer);
}

} // namespace yz::ftpd
