#pragma once

#include <QByteArray>
#include <QString>

namespace yz {

// Files the program calls GBK are read and written as GB18030: byte-identical
// to GBK for every GBK character, and it loses nothing GBK lacks.
class GbkText {
public:
    static QByteArray encode(const QString& text);
    static QString decode(const QByteArray& bytes);

    // The bytes the word counter walks: GBK proper, where a character that GBK
    // lacks becomes a single '?'.
    static QByteArray encodeStrictGbk(const QString& text);
};

} // namespace yz
