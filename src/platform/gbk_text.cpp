#include "gbk_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace yz {

QByteArray GbkText::encode(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString GbkText::decode(const QByteArray& bytes) {
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

QByteArray GbkText::encodeStrictGbk(const QString& text) {
    // GB18030 encodes every GBK character with the same one or two bytes and
    // everything else as four bytes (0x81-0xFE, 0x30-0x39, ...); one '?' stands
    // for such a character, as a GBK encoder would write it.
    QStringEncoder encoder("GB18030");
    QByteArray out;
    out.reserve(text.size() * 2);
    const QByteArray all = encoder.encode(text);
    const int n = all.size();
    for (int i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(all[i]);
        if (b < 0x80) {
            out.append(char(b));
            ++i;
        } else if (i + 1 < n && static_cast<unsigned char>(all[i + 1]) >= 0x30 &&
                   static_cast<unsigned char>(all[i + 1]) <= 0x39) {
            out.append('?');
            i += 4;
        } else if (b == 0x80 || b == 0xFF) {
            // GB18030 maps U+20AC to 0x80; GBK has no such single byte.
            out.append('?');
            ++i;
        } else {
            out.append(all.constData() + i, qMin(2, n - i));
            i += 2;
        }
    }
    return out;
}

} // namespace yz
