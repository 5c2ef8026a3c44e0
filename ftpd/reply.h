#pragma once

#include <QByteArray>
#include <QString>

namespace yz::ftpd {

// One FTP reply: a three-digit code and its text (UTF-8 on the wire).
struct Reply {
    int code = 0;
    QString text;

    bool positive() const { return code >= 100 && code < 400; }
    // "CODE text\r\n"; a text of several lines becomes a multi-line reply.
    QByteArray wire() const;
};

} // namespace yz::ftpd
