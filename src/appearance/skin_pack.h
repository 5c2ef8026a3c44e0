#pragma once

#include <QList>
#include <QString>

namespace yz {
class DataDir;
}

namespace yz::appearance {

// The five skins, in the order they are fetched and written: the menu item,
// its file in the skin pack folder, and the hidden picture box that holds it
// between fetch and save.
class SkinPack {
public:
    struct Skin {
        QString item;       // "灰蓝色"
        QString fileName;   // "灰蓝色.jpg"
        QString pictureBox; // "图片框1"
    };

    static const QList<Skin>& skins();
    static int indexOf(const QString& item); // -1 when no skin has that name
    static QString filePath(const DataDir& dir, int index);
};

} // namespace yz::appearance
