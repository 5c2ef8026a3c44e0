/*
 * Resolves a client's path argument against the current folder by text alone: backslashes become
 * slashes, a drive-letter prefix is refused, and each name is either skipped ("."), pops the last
 * name (".."), is refused, or is appended.
 */
#include "virtual_path.h"

#include <QStringList>

namespace yz::ftpd {

namespace {

bool hasControlCharacter(const QString& name) {
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

bool onlyDots(const QString& name) {
    for (QChar c : name)
        if (c != u'.')
            return false;
    return true;
}

bool startsWithDriveLetter(const QString& path) {
    // Only an ASCII letter before the colon counts, so "é:x" passes on as an ordinary name.
    return path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter() && path.at(0).unicode() < 0x80;
}

} // namespace

VirtualPath::Result VirtualPath::resolve(const QString& cwd, const QString& argument) {
    if (argument.isEmpty())
        return {QString(), Fault::Empty};
    QString text = argument;
    text.replace(u'\\', u'/');
    if (startsWithDriveLetter(text))
        return {QString(), Fault::DriveLetter};

    QStringList names;
    if (!text.startsWith(u'/'))
        names = cwd.split(u'/', Qt::SkipEmptyParts);
    // Skipping empty parts folds "//" and trailing slashes; e.g. cwd "/a/b" with "../c" goes [a,b]
    // → [a] → [a,c], giving "/a/c".
    for (const QString& name : text.split(u'/', Qt::SkipEmptyParts)) {
        if (name == u".")
            continue;
        if (name == u"..") {
            if (names.isEmpty())
                return {QString(), Fault::AboveRoot};
            names.removeLast();
            continue;
        }
        if (hasControlCharacter(name) || onlyDots(name))
            return {QString(), Fault::BadName};
        names.append(name);
    }
    // No names left joins to "", giving "/".
    return {u'/' + names.join(u'/'), Fault::None};
}

QString VirtualPath::fileName(const QString& path) {
    return path.section(u'/', -1);
}

QString VirtualPath::parent(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // A slash at index 0 ("/a"), or no slash at all, gives the root.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace yz::ftpd
