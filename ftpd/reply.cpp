#include "reply.h"

#include <QStringList>

namespace yz::ftpd {

QByteArray Reply::wire() const {
    const QByteArray number = QByteArray::number(code);
    QString flat = text;
    flat.remove(u'\r');
    const QStringList lines = flat.split(u'\n');
    if (lines.size() == 1)
        return number + ' ' + lines.front().toUtf8() + "\r\n";
    QByteArray out;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        // A continuation line must not look like the closing "CODE " line.
        const QByteArray line = lines.at(i).toUtf8();
        out += (i == 0 ? number + '-' : QByteArray(" ")) + line + "\r\n";
    }
    return out + number + ' ' + lines.back().toUtf8() + "\r\n";
}

} // namespace yz::ftpd
