#include "editor/ewd/ewd_entry_cache.h"

#include <utility>

namespace yz::editor {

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

void EwdEntryCache::commit(qsizetype archiveSize) {
    m_archiveSize = archiveSize;
    m_texts = std::exchange(m_pendingTexts, {});
    m_bytes = std::exchange(m_pendingBytes, {});
    m_compressedCharacters = std::exchange(m_pendingCompressed, 0);
}

void EwdEntryCache::discardPending() {
    m_pendingTexts.clear();
    m_pendingBytes.clear();
    m_pendingCompressed = 0;
}

} // namespace yz::editor
