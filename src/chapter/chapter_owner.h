#pragma once

#include <QString>

namespace yz::chapter {

// Which chapter file the editor's document belongs to. A document belongs to
// the chapter it was opened from through the catalog, and to no other file:
// the catalog's renames and deletions are followed by identity (the entry
// that was renamed or deleted), never guessed again from the names the tree
// shows at some later moment.
class ChapterOwner {
public:
    enum class State {
        None,    // a fresh document, or one opened from the File menu
        Owned,   // `path()` is the chapter file it belongs to
        Deleted, // its chapter was deleted in the catalog; `path()` was its file
    };

    State state() const { return m_state; }
    bool isOwned() const { return m_state == State::Owned; }
    // The chapter file (for Deleted: the file it had).
    const QString& path() const { return m_path; }

    void adopt(const QString& chapterFile);
    void release();

    // An entry (book or volume folder, chapter file) got a new path: an owner
    // inside it, or the entry itself, moves along.
    void entryRenamed(const QString& oldPath, const QString& newPath);
    // An entry was deleted: an owner inside it, or the entry itself, is gone
    // and must not be written again.
    void entryRemoved(const QString& path);

    // Book, volume and chapter name of the owner, read from its path below
    // `booksFolder`; false when the path is not book/volume/chapter.ewd there.
    bool names(const QString& booksFolder, QString* book, QString* volume, QString* chapter) const;

private:
    static bool contains(const QString& entry, const QString& path);

    State m_state = State::None;
    QString m_path;
};

} // namespace yz::chapter
