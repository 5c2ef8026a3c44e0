/*
 * Splits one raw control line into verb and argument. Telnet IAC sequences are removed first, then
 * a trailing CR. The NUL, blank-only and verb-shape checks each set a fault and return at once.
 * Otherwise the verb is upper-cased and the argument decoded as UTF-8, with bad bytes marked
 * BadUtf8.
 */
#include "ftp_command.h"

#include <QStringDecoder>

namespace yz::ftpd {

namespace {

constexpr char Iac = char(0xFF);

QByteArray withoutTelnetCommands(const QByteArray& line) {
    if (!line.contains(Iac))
        return line;
    QByteArray out;
    out.reserve(line.size());
    // IAC IAC yields one 0xFF byte, IAC with WILL/WONT/DO/DONT drops three bytes, and IAC with any
    // other byte drops two. So IAC, a command byte, then "ABOR" leaves "ABOR".
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) != Iac) {
            out.append(line.at(i));
            continue;
        }
        if (i + 1 >= line.size())
            break; // a lone IAC at the end carries nothing
        const unsigned char next = static_cast<unsigned char>(line.at(i + 1));
        if (next == 0xFF)
            out.append(Iac);
        else if (next >= 0xFB && next <= 0xFE)
            ++i; // WILL/WONT/DO/DONT carry an option byte
        ++i;
    }
    return out;
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

FtpCommand FtpCommand::parse(const QByteArray& rawLine) {
    FtpCommand command;
    QByteArray line = withoutTelnetCommands(rawLine);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.contains('\0')) {
        command.fault = Fault::NulByte;
        return command;
    }
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == ' ')
        ++start;
    if (start == line.size()) {
        command.fault = Fault::Empty;
        return command;
    }
    qsizetype end = line.indexOf(' ', start);
    if (end < 0)
        end = line.size();
    const QByteArray verb = line.mid(start, end - start);
    // Only 3 or 4 ASCII letters qualify: "retr" passes, while "RE" and "X1Y" fail.
    bool letters = verb.size() >= 3 && verb.size() <= 4;
    for (char c : verb)
        letters = letters && isAsciiLetter(c);
    if (!letters) {
        command.fault = Fault::BadVerb;
        return command;
    }
    command.verb = verb.toUpper();

    // One blank separates verb and argument; further blanks belong to the
    // argument, since file names may begin with one.
    const QByteArray argument = end < line.size() ? line.mid(end + 1) : QByteArray();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    command.argument = decoder.decode(argument);
    // With BadUtf8 the verb and the decoded argument are still set.
    if (decoder.hasError())
        command.fault = Fault::BadUtf8;
    return command;
}

} // namespace yz::ftpd
