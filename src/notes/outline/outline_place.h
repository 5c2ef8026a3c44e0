#pragma once

#include <QString>
#include <optional>

namespace yz::notes {

// Where a book, volume or chapter of the books folder stands, from its path:
// the entry's own name as the catalog shows it, and the folder whose outline
// file holds its entry. Nothing for a path outside the books folder or at a
// depth the catalog does not show.
struct OutlinePlace {
    enum class Depth { Book = 1, Volume = 2, Chapter = 3 };
    Depth depth = Depth::Book;
    QString book;
    QString volume;  // empty for a book
    QString chapter; // without ".ewd"; empty for a book or volume
    QString parentFolder;

    QString name() const;

    static std::optional<OutlinePlace> of(const QString& booksFolder, const QString& path);
};

} // namespace yz::notes
