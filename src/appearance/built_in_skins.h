#pragma once

#include <QByteArray>

namespace yz::appearance {

// The program's own picture of each skin (300 x 300 JPEG, drawn when the
// program is built), used where the skin pack has no usable file.
class BuiltInSkins {
public:
    static QByteArray jpeg(int index);
};

} // namespace yz::appearance
