/*
 * Turns the trash items deleted from the books folder into DeletedEntry values for the recycle-bin
 * list. Items with a recorded original path are classed by how many levels below the root that
 * path lies and by what now sits in the trash; items without one are classed from their trash name
 * and contents. Anything that fits no book, volume or chapter is left out. kindText and placeText
 * give the words shown for an entry.
 */
#include "deleted_entries.h"

#include "catalog/books_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace yz::catalog {

namespace {

// Symbolic links are refused here and in isFolder, so a link is never classed as an entry.
bool isPlainFile(const QFileInfo& info) {
    return info.isFile() && !info.isSymLink();
}

bool isFolder(const QFileInfo& info) {
    return info.isDir() && !info.isSymLink();
}

// Callers check the suffix first; this only chops its length off the end.
QString withoutSuffix(const QString& fileName) {
    return fileName.chopped(kChapterSuffix.size());
}

// From its record: the place follows from where in the books folder it was.
std::optional<DeletedEntry> fromRecord(const Trash::Item& item, const QString& root) {
    // "." is the root itself, a leading ".." lies outside it, and an absolute result means another
    // drive; none of these is a catalog entry. Example: root /b and original /b/书/卷/第1章.ewd give
    // three parts, a chapter.
    const QString relative = QDir(root).relativeFilePath(item.originalPath);
    if (relative == QLatin1String(".") || relative.startsWith(QLatin1String("..")) ||
        QDir::isAbsolutePath(relative))
        return std::nullopt;
    const QStringList parts = relative.split(QLatin1Char('/'));
    const QFileInfo placed(item.placedAt);
    DeletedEntry entry;
    entry.item = item;
    entry.placeKnown = true;
    // One part and a folder in the trash make a book, two parts a volume, three parts and a
    // chapter file a chapter.
    if (parts.size() == 1 && isFolder(placed)) {
        entry.kind = DeletedEntry::Kind::Book;
        entry.name = parts.at(0);
    } else if (parts.size() == 2 && isFolder(placed)) {
        entry.kind = DeletedEntry::Kind::Volume;
        entry.book = parts.at(0);
        entry.name = parts.at(1);
    } else if (parts.size() == 3 && isPlainFile(placed) && parts.at(2).endsWith(kChapterSuffix)) {
        // The name in the trash may differ: a desktop trash names a second
        // 第1章.ewd "第1章.ewd-0001", say.
        entry.kind = DeletedEntry::Kind::Chapter;
        entry.book = parts.at(0);
        entry.volume = parts.at(1);
        entry.name = withoutSuffix(parts.at(2));
    } else {
        return std::nullopt; // not something the catalog showed
    }
    return entry;
}

// Deleted before places were recorded: the name loses the time it was given
// in 回收站, and what the entry holds tells what it was.
std::optional<DeletedEntry> withoutRecord(const Trash::Item& item) {
    // A name starting with eight digits, a dash, six digits and a dash loses that prefix.
    static const QRegularExpression stamp(QStringLiteral("^\\d{8}-\\d{6}-"));
    const QFileInfo placed(item.placedAt);
    QString name = placed.fileName();
    name.remove(stamp);
    DeletedEntry entry;
    entry.item = item;
    if (isPlainFile(placed) && name.endsWith(kChapterSuffix)) {
        entry.kind = DeletedEntry::Kind::Chapter;
        entry.name = withoutSuffix(name);
    } else if (isFolder(placed)) {
        // A folder holding folders is taken for a book, since volumes are folders; one holding
        // none, including an empty book, is taken for a volume.
        const bool holdsFolders =
            !QDir(item.placedAt).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
        entry.kind = holdsFolders ? DeletedEntry::Kind::Book : DeletedEntry::Kind::Volume;
        entry.name = name;
    } else {
        return std::nullopt;
    }
    // A book's place is always the books folder.
    entry.placeKnown = entry.kind == DeletedEntry::Kind::Book;
    // A name that was only the prefix, or only the chapter suffix, leaves nothing to show and the
    // item is dropped.
    if (entry.name.isEmpty())
        return std::nullopt;
    return entry;
}

} // namespace

QList<DeletedEntry> DeletedEntries::list(const BooksFolder& folder) {
    // The root is made absolute and clean so relativeFilePath in fromRecord compares like with
    // like.
    const QString root = QDir::cleanPath(QFileInfo(folder.root()).absoluteFilePath());
    QList<DeletedEntry> entries;
    for (const Trash::Item& item : Trash::deletedFrom(root, folder.recycleBin())) {
        const std::optional<DeletedEntry> entry =
            item.originalPath.isEmpty() ? withoutRecord(item) : fromRecord(item, root);
        if (entry)
            entries.append(*entry);
    }
    return entries;
}

// Chapter breaks out to the final return, so any value outside the switch also reads 章.
QString DeletedEntries::kindText(DeletedEntry::Kind kind) {
    switch (kind) {
    case DeletedEntry::Kind::Book:
        return QStringLiteral("书");
    case DeletedEntry::Kind::Volume:
        return QStringLiteral("卷");
    case DeletedEntry::Kind::Chapter:
        break;
    }
    return QStringLiteral("章");
}

QString DeletedEntries::placeText(const DeletedEntry& entry) {
    if (!entry.placeKnown)
        return QStringLiteral("（不详）");
    switch (entry.kind) {
    case DeletedEntry::Kind::Book:
        return QStringLiteral("书籍");
    case DeletedEntry::Kind::Volume:
        // A volume's place is its book; a chapter's is its book and volume joined by " › ".
        return entry.book;
    case DeletedEntry::Kind::Chapter:
        break;
    }
    return entry.book + QStringLiteral(" › ") + entry.volume;
}

} // namespace yz::catalog
