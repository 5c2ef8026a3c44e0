/*
 * Lists the five skins in one fixed order, which sets the index shared by the download, the
 * picture boxes and the files, and builds each skin's path in the skins folder.
 */
#include "skin_pack.h"

#include "platform/data_dir.h"

namespace yz::appearance {

const QList<SkinPack::Skin>& SkinPack::skins() {
    static const QList<Skin> list{
        {QStringLiteral("灰蓝色"), QStringLiteral("灰蓝色.jpg"), QStringLiteral("图片框1")},
        {QStringLiteral("古言色"), QStringLiteral("古言色.jpg"), QStringLiteral("图片框2")},
        {QStringLiteral("浅黄色"), QStringLiteral("浅黄色.jpg"), QStringLiteral("图片框6")},
        {QStringLiteral("羊皮卷"), QStringLiteral("羊皮卷.jpg"), QStringLiteral("图片框7")},
        {QStringLiteral("黑灰色"), QStringLiteral("黑灰色.jpg"), QStringLiteral("图片框9")},
    };
    return list;
}

// Linear search by menu name; the first match wins.
int SkinPack::indexOf(const QString& item) {
    const QList<Skin>& list = skins();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).item == item)
            return i;
    return -1;
}

QString SkinPack::filePath(const DataDir& dir, int index) {
    // The index must lie within the five skins.
    return DataDir::join(dir.skins(), skins().at(index).fileName);
}

} // namespace yz::appearance
