/*
 * Holds the compressed entries of one document's last archive, together with spare archive
 * buffers. While an archive is written, keep files entries into the pending maps. commit then
 * replaces the current maps with them and clears them; discardPending drops them instead, leaving
 * the previous save's entries in place.
 */
#include "editor/ewd/ewd_entry_cache.h"

#include <utility>

namespace yz::editor {

// The pointer refers into the hash, so it stays valid only until a commit replaces the map.
const EwdEntryCache::Text* EwdEntryCache::text(const QString& entry) const {
    const auto it = m_texts.constFind(entry);
    return it == m_texts.cend() ? nullptr : &it.value();
}

const EwdEntryCache::Bytes* EwdEntryCache::bytes(const QString& entry) const {
    const auto it = m_bytes.constFind(entry);
    return it == m_bytes.cend() ? nullptr : &it.value();
}

void EwdEntryCache::keep(const QString& entry, Text text) {
    m_pendingTexts.insert(entry, std::move(text));
}

void EwdEntryCache::keep(const QString& entry, Bytes bytes) {
    m_pendingBytes.insert(entry, std::move(bytes));
}

// std::exchange moves the pending state in and leaves it empty for the next archive.
void EwdEntryCache::commit(qsizetype archiveSize) {
    m_archiveSize = archiveSize;
    m_texts = std::exchange(m_pendingTexts, {});
    m_bytes = std::exchange(m_pendingBytes, {});
    m_compressedCharacters = std::exchange(m_pendingCompressed, 0);
}

namespace {
// Archives this large (embedded files) are not kept twice over for speed.
constexpr qsizetype kMaxSpareBuffer = 16 * 1024 * 1024;
} // namespace

// isDetached means no other QByteArray shares the memory, so emptying the slot and resizing to 0
// hands over its capacity. The first slot that fits is taken.
QByteArray EwdEntryCache::takeSpareBuffer(qsizetype capacity) {
    for (QByteArray& archive : m_archives) {
        if (!archive.isNull() && archive.isDetached() && archive.capacity() >= capacity) {
            QByteArray buffer = std::exchange(archive, QByteArray());
            buffer.resize(0); // keeps the memory: nobody else holds it
            return buffer;
        }
    }
    return {};
}

// Shifts slot 0 to 1 and 1 to 2, dropping the oldest. Archives over 16 MiB are kept as null, so
// they are never offered.
void EwdEntryCache::keepArchive(const QByteArray& archive) {
    m_archives[2] = std::exchange(
        m_archives[1],
        std::exchange(m_archives[0], archive.size() <= kMaxSpareBuffer ? archive : QByteArray()));
}

void EwdEntryCache::discardPending() {
    m_pendingTexts.clear();
    m_pendingBytes.clear();
    m_pendingCompressed = 0;
}

} // namespace yz::editor
