#pragma once

#include <QString>

namespace yz::chapter {

// Which file the editor's document belongs to. A document belongs to the
// chapter it was opened from through the catalog, to the file it was opened
// from with "打开", or to the draft it was kept in, and to no other file: the
// catalog's renames and deletions are followed by identity (the entry that
// was renamed or deleted), never guessed again from the names the tree shows
// at some later moment.
class ChapterOwner {
public:
    enum class State {
        None,    // a fresh document that has not been kept anywhere yet
        Owned,   // `path()` is the file it belongs to
        Deleted, // its chapter was deleted in the catalog; `path()` was its file
    };
    enum class Kind {
        Chapter, // book/volume/chapter.ewd in the books folder
        File,    // a document file elsewhere, opened with "打开"
        Draft,   // a draft in the data folder, for text of no chapter and no file
    };

    State state() const { return m_state; }
    Kind kind() const { return m_kind; }
    bool isOwned() const { return m_state == State::Owned; }
    bool isChapter() const { return m_state != State::None && m_kind == Kind::Chapter; }
    // The file (for Deleted: the file it had).
    const QString& path() const { return m_path; }

    void adopt(const QString& file, Kind kind = Kind::Chapter);
    void release();

    // An entry (book or volume folder, chapter file) got a new path: an owner
    // inside it, or the entry itself, moves along.
    void entryRenamed(const QString& oldPath, const QString& newPath);
    // An entry was deleted: an owner inside it, or the entry itself, is gone
    // and must not be written again.
    void entryRemoved(const QString& path);
    // A deleted entry was put back at `path` (from the trash): an owner that
    // was deleted with it, at that very place, belongs to it again.
    void entryRestored(const QString& path);

    // Book, volume and chapter name of the owner, read from its path below
    // `booksFolder`; false when the path is not book/volume/chapter.ewd there.
    // A file has no book and no volume; its name stands for the chapter, so
    // its backup copies are named after it. A draft names nothing at all.
    bool names(const QString& booksFolder, QString* book, QString* volume, QString* chapter) const;

    // True when `path` is book/volume/chapter.ewd directly below `booksFolder`.
    static bool isChapterFile(const QString& booksFolder, const QString& path);

private:
    static bool contains(const QString& entry, const QString& path);

    State m_state = State::None;
    Kind m_kind = Kind::Chapter;
    QString m_path;
};

} // namespace yz::chapter
