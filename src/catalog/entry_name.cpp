#include "entry_name.h"

#include "catalog/folder_order.h"

#include <QFile>

namespace yz::catalog {

namespace {

// The longest name most file systems take: 255 bytes on POSIX, 255 UTF-16
// units on Windows.
constexpr qsizetype kMaxNameLength = 255;

bool isControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

#ifdef Q_OS_WIN
bool refusedByFileSystem(const QString& name) {
    for (QChar c : name)
        if (QStringLiteral("<>:\"|?*").contains(c))
            return true;
    // Windows drops trailing dots and blanks, so the entry would get another name.
    return name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '));
}
qsizetype lengthOnDisk(const QString& fileName) {
    return fileName.size();
}
#else
bool refusedByFileSystem(const QString&) {
    return false;
}
qsizetype lengthOnDisk(const QString& fileName) {
    return QFile::encodeName(fileName).size();
}
#endif

} // namespace

QString EntryName::problem(const QString& name, const QString& suffix) {
    if (name.isEmpty())
        return QStringLiteral("名称不能为空！");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("名称不能是“.”或“..”！");
    // A folder of that name would stand where its parent keeps the order.
    if (name == FolderOrder::fileName())
        return QStringLiteral("这个名称留给目录顺序文件，请换一个名称！");
    // Likewise the outlines kept beside it (notes/outline keeps the same name).
    if (name == QStringLiteral(".砚舟大纲"))
        return QStringLiteral("这个名称留给大纲文件，请换一个名称！");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("名称不能包含“/”或“\\”！");
    for (QChar c : name)
        if (isControl(c))
            return QStringLiteral("名称不能包含控制字符！");
    if (refusedByFileSystem(name))
        return QStringLiteral("名称含有文件系统不接受的字符！");
    if (lengthOnDisk(name + suffix) > kMaxNameLength)
        return QStringLiteral("名称太长！");
    return QString();
}

} // namespace yz::catalog
