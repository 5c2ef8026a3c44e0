#include "working_chapter.h"

#include "file_name_rule.h"

#include "catalog/catalog_cursor.h"
#include "platform/data_dir.h"

#include <QDir>

namespace yz::chapter {

namespace {

bool hasSubfolder(const QString& folder) {
    return !QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

} // namespace

WorkingChapter::FollowResult WorkingChapter::follow(const catalog::CatalogCursor* cursor,
                                                    const DataDir& dir) {
    FollowResult result;
    if (!cursor || !cursor->isLoaded())
        return result;
    const int item = cursor->currentItem();
    result.depth = cursor->depth(item);
    switch (result.depth) {
    case 3: {
        const int volume = cursor->parentIndex(item);
        m_book = cursor->itemText(cursor->parentIndex(volume));
        m_volume = cursor->itemText(volume);
        m_chapter = cursor->itemText(item);
        m_saveSuspended = false;
        break;
    }
    case 2:
        m_book = cursor->itemText(cursor->parentIndex(item));
        m_volume = cursor->itemText(item);
        m_chapter = QStringLiteral("默认章节");
        m_saveSuspended = false;
        break;
    case 1:
        m_book = cursor->itemText(item);
        // Volume and chapter still name an earlier selection, perhaps in
        // another book: no chapter of this book is selected.
        m_saveSuspended = true;
        result.bookWithoutVolumes =
            !FileNameRule::isSingleName(m_book) || !hasSubfolder(DataDir::join(dir.books(), m_book));
        break;
    default:
        // Nothing is selected (after a delete, say): the values still name
        // an earlier selection, which may be gone.
        m_saveSuspended = true;
        break;
    }
    return result;
}

void WorkingChapter::rename(int depth, const QString& name) {
    if (depth == 1)
        m_book = name;
    else if (depth == 2)
        m_volume = name;
    else if (depth == 3)
        m_chapter = name;
}

void WorkingChapter::hold(const QString& book, const QString& volume, const QString& chapter) {
    m_book = book;
    m_volume = volume;
    m_chapter = chapter;
    // The values name the document's own chapter, not a selection.
    m_saveSuspended = true;
}

void WorkingChapter::forgetSelection() {
    m_saveSuspended = true;
}

WorkingChapter::ChapterTarget WorkingChapter::chapterTarget(const DataDir& dir) const {
    ChapterTarget target;
    // An empty part would put the file somewhere the catalog never shows (or,
    // for the chapter, over a file named ".ewd"), so nothing is saved then.
    if (m_saveSuspended || m_book.isEmpty() || m_volume.isEmpty() || m_chapter.isEmpty())
        return target;
    const QString bookFolder = DataDir::join(dir.books(), m_book);
    target.path = DataDir::join(DataDir::join(bookFolder, m_volume), m_chapter + QStringLiteral(".ewd"));
    if (!FileNameRule::isSingleName(m_book) || !FileNameRule::isSingleName(m_volume) ||
        !FileNameRule::isSingleName(m_chapter)) {
        target.status = ChapterTarget::Status::BadName;
        return target;
    }
    // The book may have been deleted in the catalog: then there is nothing to
    // save into, and the backups carry on alone.
    if (!DataDir::exists(bookFolder))
        target.path.clear();
    else
        target.status = ChapterTarget::Status::Save;
    return target;
}

} // namespace yz::chapter
