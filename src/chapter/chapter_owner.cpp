/*
 * Keeps the one file the editor's document belongs to as a state, a kind and a path. adopt and
 * release set all three. entryRenamed, entryRemoved and entryRestored follow catalog changes by
 * path prefix: they either move the path or switch it between Owned and Deleted. names and
 * isChapterFile read book, volume and chapter only from a path exactly three parts below the books
 * folder.
 */
#include "chapter_owner.h"

#include <QFileInfo>
#include <QStringList>

namespace yz::chapter {

namespace {
const QString kSuffix = QStringLiteral(".ewd");

QStringList partsBelow(const QString& booksFolder, const QString& path) {
    const QString prefix = booksFolder + QLatin1Char('/');
    // A path outside the books folder, or without the .ewd ending, gives an empty list, which
    // fails every size check.
    if (!path.startsWith(prefix) || !path.endsWith(kSuffix))
        return {};
    return path.mid(prefix.size()).split(QLatin1Char('/'));
}
} // namespace

void ChapterOwner::adopt(const QString& file, Kind kind) {
    m_state = State::Owned;
    m_kind = kind;
    m_path = file;
}

void ChapterOwner::release() {
    m_state = State::None;
    m_kind = Kind::Chapter;
    m_path.clear();
}

bool ChapterOwner::contains(const QString& entry, const QString& path) {
    // The added slash keeps entry "B/V1" from matching "B/V10/c.ewd". An empty entry matches
    // nothing.
    return !entry.isEmpty() && (path == entry || path.startsWith(entry + QLatin1Char('/')));
}

void ChapterOwner::entryRenamed(const QString& oldPath, const QString& newPath) {
    if (m_state != State::Owned || !contains(oldPath, m_path))
        return;
    // For example, old "B/V", new "B/W" and path "B/V/c.ewd" give "B/W/c.ewd".
    m_path = newPath + m_path.mid(oldPath.size());
}

void ChapterOwner::entryRemoved(const QString& path) {
    if (m_state == State::Owned && contains(path, m_path))
        m_state = State::Deleted;
}

void ChapterOwner::entryRestored(const QString& path) {
    if (m_state == State::Deleted && contains(path, m_path))
        m_state = State::Owned;
}

bool ChapterOwner::isChapterFile(const QString& booksFolder, const QString& path) {
    const QStringList parts = partsBelow(booksFolder, path);
    return parts.size() == 3 && !parts.contains(QString()) && !parts.contains(QStringLiteral("..")) &&
           !parts.contains(QStringLiteral("."));
}

bool ChapterOwner::names(const QString& booksFolder, QString* book, QString* volume, QString* chapter) const {
    if (m_state == State::None)
        return false;
    if (m_kind != Kind::Chapter) {
        // A draft is no chapter: it names none, and its copies are the
        // nameless ones, never those of a chapter that happens to be selected.
        book->clear();
        volume->clear();
        *chapter = m_kind == Kind::File ? QFileInfo(m_path).completeBaseName() : QString();
        return true;
    }
    const QStringList parts = partsBelow(booksFolder, m_path);
    // At any other depth nothing is named, and the caller keeps its previous names.
    if (parts.size() != 3)
        return false;
    *book = parts[0];
    *volume = parts[1];
    *chapter = parts[2].chopped(kSuffix.size());
    return true;
}

} // namespace yz::chapter
