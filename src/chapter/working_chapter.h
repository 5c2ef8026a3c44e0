#pragma once

#include <QString>

namespace yz {
class DataDir;
}
namespace yz::catalog {
class CatalogCursor;
}

namespace yz::chapter {

// The chapter being written: the current book, volume and chapter, taken from
// the catalog's selection at each status refresh, and the chapter file the
// editor's document is saved into.
class WorkingChapter {
public:
    struct FollowResult {
        int depth = 0;
        // A book is selected whose folder holds no volume folder yet.
        bool bookWithoutVolumes = false;
    };

    struct ChapterTarget {
        enum class Status {
            Save,    // save into `path`
            Skip,    // nothing to save into; not a fault
            BadName, // a name would lead outside its folder; `path` shows which
        };
        Status status = Status::Skip;
        QString path;
    };

    const QString& book() const { return m_book; }
    const QString& volume() const { return m_volume; }
    const QString& chapter() const { return m_chapter; }

    // Takes the values from the catalog's selected item. A null cursor (the
    // catalog window is closed) or no selection leaves the values as they are.
    FollowResult follow(const catalog::CatalogCursor* cursor, const DataDir& dir);

    // The catalog renamed the current item of `depth` (1 book, 2 volume,
    // 3 chapter); other depths change nothing.
    void rename(int depth, const QString& name);

    // The editor holds a chapter's document: the working chapter is that
    // chapter, whatever the catalog selects.
    void hold(const QString& book, const QString& volume, const QString& chapter);
    // The selection the values were taken from may be gone (an entry was
    // deleted): they name no selected chapter until the next one.
    void forgetSelection();

    // The chapter file the catalog's selected volume or chapter names; Skip
    // while the values name no such selection (a book, nothing, an entry
    // since deleted, a chapter the document belongs to).
    ChapterTarget chapterTarget(const DataDir& dir) const;

    // True while the values name no selected volume or chapter.
    bool isChapterSaveSuspended() const { return m_saveSuspended; }

private:
    QString m_book;
    QString m_volume;
    QString m_chapter;
    bool m_saveSuspended = false;
};

} // namespace yz::chapter
