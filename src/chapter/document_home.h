#pragma once

#include "chapter_owner.h"
#include "chapter_target.h"
#include "last_document.h"
#include "working_chapter.h"

#include "platform/data_dir.h"

namespace yz {
class Clock;
}

namespace yz::chapter {

// Which file the editor's document belongs to, where its text goes at the
// next save, and the record of it for the next start.
//
// A document belongs to the chapter it was opened from through the catalog
// (followed through renames), the file it was opened from with "打开", or
// the draft it was kept in. A document that belongs to nothing is written
// into the selected chapter only while that file does not exist yet, and
// then belongs to it; else, once it holds text, into a new draft in the data
// folder, which it then belongs to.
class DocumentHome {
public:
    DocumentHome(const DataDir& dir, const Clock* clock);

    ChapterOwner& owner() { return m_owner; }
    const ChapterOwner& owner() const { return m_owner; }
    // What the last run left in the editor, read at construction before
    // anything of this run is recorded.
    const LastDocument& previous() const { return m_previous; }

    // Where the document's text goes now. `selection` is the chapter file
    // the catalog's selection names, `chapterName` the working chapter (for
    // the notices), `hasContent` whether the document holds anything to keep.
    ChapterTarget target(const WorkingChapter::ChapterTarget& selection, const QString& chapterName,
                         bool hasContent) const;

    // The document has a new home (or none): records it for the next start,
    // when it differs from what is recorded.
    void record();

private:
    // A new file in the drafts folder for text of no file; empty when the
    // folder cannot be made.
    QString newDraftPath() const;

    DataDir m_dir;
    const Clock* m_clock;
    ChapterOwner m_owner;
    LastDocument m_previous;
    LastDocument m_recorded;
};

} // namespace yz::chapter
