#pragma once

#include "platform/trash.h"

#include <QList>
#include <QString>

namespace yz::catalog {

class BooksFolder;

// One deleted book, volume or chapter, in the program's own 回收站 or in the
// system trash, as the 回收站 window lists it.
struct DeletedEntry {
    enum class Kind { Book, Volume, Chapter };
    Kind kind = Kind::Chapter;
    QString name; // as the catalog showed it: a chapter without ".ewd"
    // Its old place: the book (of a volume or chapter) and the volume (of a
    // chapter). Entries deleted before places were recorded have none.
    QString book;
    QString volume;
    bool placeKnown = false;
    Trash::Item item;
};

// Everything deleted from the books folder, wherever it went, newest first.
class DeletedEntries {
public:
    static QList<DeletedEntry> list(const BooksFolder& folder);

    static QString kindText(DeletedEntry::Kind kind); // 书, 卷, 章
    // "默认小说1 › 默认卷1"; "书籍" for a book; "（不详）" without a place.
    static QString placeText(const DeletedEntry& entry);
};

} // namespace yz::catalog
