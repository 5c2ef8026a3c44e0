#pragma once

#include <QByteArray>
#include <QString>

namespace yz::ftpd {

// One command line as a client sent it, taken apart. Parsing never fails
// loudly: a line that cannot be a command says why in `fault`, and the session
// answers with the reply that fault calls for.
struct FtpCommand {
    enum class Fault {
        None,
        Empty,   // nothing but blanks
        NulByte, // a NUL anywhere in the line
        BadUtf8, // the argument is not valid UTF-8
        BadVerb, // the verb is not 3 or 4 ASCII letters
    };

    QByteArray verb; // upper case ASCII, e.g. "RETR"
    QString argument;
    Fault fault = Fault::None;

    bool ok() const { return fault == Fault::None; }

    // Longest command line accepted, line end included. Linux paths end at
    // 4096 bytes, so no honest command is longer.
    static constexpr qsizetype MaxLineBytes = 4096;

    // Parses one line without its line end (a trailing CR is dropped here).
    // Telnet IAC sequences that some clients put before ABOR are removed and
    // a doubled IAC stands for one 0xFF byte, as RFC 959 asks.
    static FtpCommand parse(const QByteArray& line);
};

} // namespace yz::ftpd
