#include "chapter_owner.h"

#include <QStringList>

namespace yz::chapter {

namespace {
const QString kSuffix = QStringLiteral(".ewd");
}

void ChapterOwner::adopt(const QString& chapterFile) {
    m_state = State::Owned;
    m_path = chapterFile;
}

void ChapterOwner::release() {
    m_state = State::None;
    m_path.clear();
}

bool ChapterOwner::contains(const QString& entry, const QString& path) {
    return !entry.isEmpty() && (path == entry || path.startsWith(entry + QLatin1Char('/')));
}

void ChapterOwner::entryRenamed(const QString& oldPath, const QString& newPath) {
    if (m_state != State::Owned || !contains(oldPath, m_path))
        return;
    m_path = newPath + m_path.mid(oldPath.size());
}

void ChapterOwner::entryRemoved(const QString& path) {
    if (m_state == State::Owned && contains(path, m_path))
        m_state = State::Deleted;
}

bool ChapterOwner::names(const QString& booksFolder, QString* book, QString* volume, QString* chapter) const {
    const QString prefix = booksFolder + QLatin1Char('/');
    if (m_state == State::None || !m_path.startsWith(prefix) || !m_path.endsWith(kSuffix))
        return false;
    const QStringList parts = m_path.mid(prefix.size()).split(QLatin1Char('/'));
    if (parts.size() != 3)
        return false;
    *book = parts[0];
    *volume = parts[1];
    *chapter = parts[2].chopped(kSuffix.size());
    return true;
}

} // namespace yz::chapter
