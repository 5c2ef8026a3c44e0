/*
 * Holds the panel's working copy of a chapter's outline, its volume's outline and its book's
 * outline, with the chapter's status. load() reads the volume folder's outline file for the
 * chapter entry and the volume outline, and the book folder's file for the book outline. setText()
 * and setStatus() mark only what actually changed. save() writes each marked part through
 * OutlineFile::update, which rereads the file and changes only that field, so edits made elsewhere
 * in the meantime survive. A part whose file could not be read carries the error as its problem
 * and is never written.
 */
#include "outline_draft.h"

#include "platform/data_dir.h"

namespace yz::notes {

OutlineDraft::OutlineDraft(QString booksFolder) : m_books(std::move(booksFolder)) {}

void OutlineDraft::clear() {
    m_chapterPath.clear();
    m_place = {};
    m_parts = {};
    m_status = OutlineFile::Status::Draft;
    m_statusDirty = false;
}

QString OutlineDraft::folderOf(Part part) const {
    switch (part) {
    // The book outline lives in the book's folder under the books folder; the chapter and volume
    // parts share the volume folder's file.
    case BookPart:
        return DataDir::join(m_books, m_place.book);
    case ChapterPart:
    case VolumePart:
    case PartCount:
        break;
    }
    return m_place.parentFolder; // the volume's folder
}

bool OutlineDraft::load(const QString& chapterPath) {
    clear();
    const std::optional<OutlinePlace> place = OutlinePlace::of(m_books, chapterPath);
    if (!place || place->depth != OutlinePlace::Depth::Chapter)
        return false;
    m_chapterPath = chapterPath;
    m_place = *place;
    OutlineFile::State state;
    QString error;
    const OutlineFile volume = OutlineFile::read(folderOf(VolumePart), &state, &error);
    // One volume file serves two parts, so both carry its error. A missing file is not an error:
    // its parts load empty and stay writable.
    if (state == OutlineFile::State::Unreadable) {
        m_parts[ChapterPart].problem = error;
        m_parts[VolumePart].problem = error;
    }
    const OutlineFile::Entry entry = volume.entry(m_place.chapter);
    m_parts[ChapterPart].text = entry.outline;
    m_status = entry.status;
    m_parts[VolumePart].text = volume.ownOutline();
    const OutlineFile book = OutlineFile::read(folderOf(BookPart), &state, &error);
    if (state == OutlineFile::State::Unreadable)
        m_parts[BookPart].problem = error;
    m_parts[BookPart].text = book.ownOutline();
    return true;
}

void OutlineDraft::setText(Part part, const QString& text) {
    // Setting the same text again, or setting text while nothing is held, leaves the dirty flag
    // alone.
    if (!holds() || m_parts[part].text == text)
        return;
    m_parts[part].text = text;
    m_parts[part].dirty = true;
}

void OutlineDraft::setStatus(OutlineFile::Status status) {
    if (!holds() || m_status == status)
        return;
    m_status = status;
    m_statusDirty = true;
}

bool OutlineDraft::isDirty() const {
    if (m_statusDirty)
        return true;
    for (const PartState& part : m_parts)
        if (part.dirty)
            return true;
    return false;
}

bool OutlineDraft::savePart(Part part, QString* error) {
    PartState& state = m_parts[part];
    // The status is stored in the chapter's entry, so it is written with the chapter part even
    // when the chapter text is unchanged.
    const bool statusToo = part == ChapterPart && m_statusDirty;
    if (!state.dirty && !statusToo)
        return true;
    if (!state.problem.isEmpty()) {
        if (error)
            *error = state.problem;
        return false;
    }
    const bool saved = OutlineFile::update(
        folderOf(part),
        [&](OutlineFile& file) {
            if (part != ChapterPart) {
                file.setOwnOutline(state.text);
                return true;
            }
            OutlineFile::Entry entry = file.entry(m_place.chapter);
            // Only the changed fields overwrite the entry as just read from disk; the other field
            // keeps its value on disk.
            if (state.dirty)
                entry.outline = state.text;
            if (statusToo)
                entry.status = m_status;
            file.setEntry(m_place.chapter, entry);
            return true;
        },
        error);
    // On failure the flags stay set, so the next save() tries again.
    if (saved) {
        state.dirty = false;
        if (statusToo)
            m_statusDirty = false;
    }
    return saved;
}

bool OutlineDraft::save(QString* error) {
    if (!holds())
        return true;
    QStringList problems;
    for (int part = 0; part < PartCount; ++part) {
        QString problem;
        if (!savePart(Part(part), &problem))
            problems << problem;
    }
    // The chapter and volume parts share one file, so the same error can come twice; it is
    // reported once.
    problems.removeDuplicates();
    if (error)
        *error = problems.join(QLatin1Char('\n'));
    return problems.isEmpty();
}

void OutlineDraft::follow(const QString& oldPath, const QString& newPath) {
    if (!holds())
        return;
    QString mapped;
    if (m_chapterPath == oldPath)
        mapped = newPath;
    else if (m_chapterPath.startsWith(oldPath + QLatin1Char('/')))
        mapped = newPath + m_chapterPath.mid(oldPath.size());
    else
        return;
    const std::optional<OutlinePlace> place = OutlinePlace::of(m_books, mapped);
    // If the mapped path is no longer a chapter of the books folder, the draft keeps its old path.
    if (!place || place->depth != OutlinePlace::Depth::Chapter)
        return;
    m_chapterPath = mapped;
    m_place = *place;
}

} // namespace yz::notes
