#pragma once

#include <QByteArray>
#include <QtGlobal>

// Picture files that are not what they claim, for the tests of every place
// that takes a picture from outside.
namespace yz::test {

// A BMP header announcing 20,000 x 20,000 pixels, followed by a few bytes:
// a reader that trusts the header would ask for 1.6 GB.
inline QByteArray hugeBmpHeader() {
    QByteArray bytes(54 + 64, '\0');
    auto put32 = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, quint32(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 20000);
    put32(22, 20000);
    bytes[26] = 1;
    bytes[28] = 24;
    return bytes;
}

} // namespace yz::test
