/*
 * Keeps outline entries in step with catalog renames, moves, deletions and restores. OutlinePlace
 * turns each path into the folder whose outline file holds the entry and the name it is kept
 * under. OutlineFile::update then reads, edits and writes that file. Book paths are skipped, and
 * each call returns the error text, which is empty when nothing went wrong or nothing applied.
 */
#include "outline_follower.h"

#include "outline_file.h"
#include "outline_place.h"

namespace yz::notes {

OutlineFollower::OutlineFollower(QString booksFolder) : m_books(std::move(booksFolder)) {}

QString OutlineFollower::renamed(const QString& oldPath, const QString& newPath) const {
    const std::optional<OutlinePlace> from = OutlinePlace::of(m_books, oldPath);
    const std::optional<OutlinePlace> to = OutlinePlace::of(m_books, newPath);
    // Only volumes and chapters carry entries, and only to a place of the same depth. Any path
    // OutlinePlace rejects changes nothing.
    if (!from || !to || from->depth == OutlinePlace::Depth::Book || from->depth != to->depth)
        return {};
    QString error;
    if (from->parentFolder == to->parentFolder) {
        OutlineFile::update(
            from->parentFolder, [&](OutlineFile& file) { return file.renameEntry(from->name(), to->name()); },
            &error);
        return error;
    }
    // Into another folder: the new place gets it before the old one lets it
    // go, so a failure on the way leaves it twice, never nowhere.
    OutlineFile::State state;
    OutlineFile source = OutlineFile::read(from->parentFolder, &state, &error);
    // An unreadable source is reported and left untouched, so it is never written over.
    if (state == OutlineFile::State::Unreadable)
        return error;
    // The entry is taken only in memory; the source file on disk still holds it until the write
    // below.
    const std::optional<OutlineFile::Entry> entry = source.takeEntry(from->name());
    // With no entry under the old name there is nothing to carry, and the target file is not
    // touched.
    if (!entry)
        return {};
    if (!OutlineFile::update(
            to->parentFolder,
            [&](OutlineFile& file) {
                file.setEntry(to->name(), *entry);
                return true;
            },
            &error))
        return error;
    // The target already holds the entry here, so a failure now leaves it in both files.
    source.write(from->parentFolder, &error);
    return error;
}

QString OutlineFollower::removed(const QString& path) const {
    const std::optional<OutlinePlace> place = OutlinePlace::of(m_books, path);
    if (!place || place->depth == OutlinePlace::Depth::Book)
        return {};
    QString error;
    OutlineFile::update(
        place->parentFolder, [&](OutlineFile& file) { return file.removeEntry(place->name()); }, &error);
    return error;
}

QString OutlineFollower::returned(const QString& path) const {
    const std::optional<OutlinePlace> place = OutlinePlace::of(m_books, path);
    if (!place || place->depth == OutlinePlace::Depth::Book)
        return {};
    QString error;
    OutlineFile::update(
        place->parentFolder, [&](OutlineFile& file) { return file.returnEntry(place->name()); }, &error);
    return error;
}

} // namespace yz::notes
