/*
 * Maps a path under the books folder to its depth, its names and the folder whose outline file
 * holds its entry. It does this by splitting the path, relative to the books folder, into one to
 * three parts.
 */
#include "outline_place.h"

#include <QDir>
#include <QFileInfo>

namespace yz::notes {

namespace {
const QString kChapterSuffix = QStringLiteral(".ewd");
}

QString OutlinePlace::name() const {
    switch (depth) {
    case Depth::Book:
        return book;
    case Depth::Volume:
        return volume;
    case Depth::Chapter:
        break;
    }
    return chapter;
}

// Example: with books folder /b, the path /b/Novel/Vol1/Ch3.ewd gives depth Chapter, chapter "Ch3"
// and parentFolder /b/Novel/Vol1, while /b/Novel gives depth Book with parentFolder /b.
std::optional<OutlinePlace> OutlinePlace::of(const QString& booksFolder, const QString& path) {
    if (booksFolder.isEmpty() || path.isEmpty())
        return std::nullopt;
    const QString root = QDir::cleanPath(QFileInfo(booksFolder).absoluteFilePath());
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added '/' keeps /b2 from counting as inside /b, and rejects the books folder itself.
    if (!full.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    const QStringList parts = full.mid(root.size() + 1).split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".."))
            return std::nullopt;
    OutlinePlace place;
    place.book = parts.at(0);
    place.parentFolder = root;
    if (parts.size() == 1)
        return place;
    place.depth = Depth::Volume;
    place.volume = parts.at(1);
    place.parentFolder = root + QLatin1Char('/') + place.book;
    if (parts.size() == 2)
        return place;
    // More than three parts, a third part without the suffix, or a file named just ".ewd" is no
    // place.
    if (parts.size() != 3 || !parts.at(2).endsWith(kChapterSuffix) ||
        parts.at(2).size() == kChapterSuffix.size())
        return std::nullopt;
    place.depth = Depth::Chapter;
    place.chapter = parts.at(2).chopped(kChapterSuffix.size());
    place.parentFolder += QLatin1Char('/') + place.volume;
    return place;
}

} // namespace yz::notes
