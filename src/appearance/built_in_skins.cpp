/*
 * Reads one skin's built-in JPEG from the program's resources.
 */
#include "built_in_skins.h"

#include <QFile>

namespace yz::appearance {

QByteArray BuiltInSkins::jpeg(int index) {
    // Resource names count from 1, so index 0 reads skin1.jpg; an unreadable resource gives empty
    // bytes.
    QFile file(QStringLiteral(":/yz/skins/skin%1.jpg").arg(index + 1));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace yz::appearance
