/*
 * Keeps, for one QTextDocument, the name matches found in each paragraph and a count per owner
 * across the whole text. setMatcher and setDocument each end in a full rescan. After that,
 * contentsChange rescans only the paragraphs an edit touched: it subtracts their old matches from
 * the counts, then adds the new ones. m_blocks holds exactly one entry per document block, which
 * blockMatches and all rely on to turn block numbers into document positions.
 */
#include "live_names.h"

#include <QTextBlock>
#include <QTextDocument>

namespace yz::notes {

LiveNames::LiveNames(QObject* parent) : QObject(parent) {}

// Counts get one slot per owner, with a negative owners value taken as zero. tally ignores matches
// whose owner falls outside that range.
void LiveNames::setMatcher(std::shared_ptr<const NameMatcher> matcher, int owners) {
    m_matcher = std::move(matcher);
    m_counts.assign(size_t(qMax(0, owners)), 0);
    rescanAll();
}

void LiveNames::setDocument(QTextDocument* document) {
    if (m_document == document)
        return;
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    if (document) {
        // A document tells of its changes only once it has a layout; a page
        // always has one, a document read without a view may not yet.
        (void)document->documentLayout();
        connect(document, &QTextDocument::contentsChange, this, &LiveNames::contentsChange);
    }
    rescanAll();
}

const QList<NameMatcher::Match>& LiveNames::blockMatches(int blockNumber) const {
    static const QList<NameMatcher::Match> none;
    // A number out of range gets a shared empty list, so callers may ask about any block.
    return blockNumber >= 0 && size_t(blockNumber) < m_blocks.size() ? m_blocks[size_t(blockNumber)] : none;
}

QList<NameMatcher::Match> LiveNames::all() const {
    QList<NameMatcher::Match> out;
    if (!m_document)
        return out;
    QTextBlock block = m_document->begin();
    // Stored matches are relative to their paragraph, and the block position is added only here.
    // This keeps them valid when text is inserted above.
    for (size_t b = 0; b < m_blocks.size() && block.isValid(); ++b, block = block.next())
        for (const NameMatcher::Match& m : m_blocks[b])
            out.append({block.position() + m.position, m.length, m.owner});
    return out;
}

// Fills out with one list per block from first to last. Without a matcher every list is empty, so
// the block count still lines up with the document.
void LiveNames::scanBlocks(int first, int last, std::vector<QList<NameMatcher::Match>>* out) const {
    out->clear();
    if (!m_document)
        return;
    out->reserve(size_t(last - first + 1));
    QTextBlock block = m_document->findBlockByNumber(first);
    for (int b = first; b <= last && block.isValid(); ++b, block = block.next()) {
        QList<NameMatcher::Match> found;
        if (m_matcher)
            m_matcher->find(block.text(), &found);
        out->push_back(std::move(found));
    }
}

// A sign of +1 adds a paragraph's matches to the counts and -1 takes them back out. changed is set
// whenever an owner in range was touched, even if the net result is zero.
void LiveNames::tally(const QList<NameMatcher::Match>& matches, int sign, bool* changed) {
    for (const NameMatcher::Match& m : matches)
        if (m.owner >= 0 && size_t(m.owner) < m_counts.size()) {
            m_counts[size_t(m.owner)] += sign;
            *changed = true;
        }
}

void LiveNames::rescanAll() {
    std::fill(m_counts.begin(), m_counts.end(), 0);
    const int blocks = m_document ? m_document->blockCount() : 0;
    scanBlocks(0, blocks - 1, &m_blocks);
    bool changed = false;
    for (const auto& matches : m_blocks)
        tally(matches, +1, &changed);
    Q_EMIT marksChanged(0, qMax(0, blocks - 1));
    Q_EMIT countsChanged();
}

// Maps an edit to blocks. first is the block at position, lastNew is the block holding the edit's
// end in the new text, and lastOld is that block's number before the edit. For example, Enter
// typed in block 5 of 10 gives newCount 11, first 5, lastNew 6 and lastOld 5. Block 5's old
// matches are subtracted, fresh scans blocks 5 and 6, fresh[0] replaces entry 5 and fresh[1] is
// inserted after it.
void LiveNames::contentsChange(int position, int removed, int added) {
    Q_UNUSED(removed);
    if (!m_document)
        return;
    const int oldCount = int(m_blocks.size());
    const int newCount = m_document->blockCount();
    const int first = m_document->findBlock(position).blockNumber();
    QTextBlock lastBlock = m_document->findBlock(position + added);
    const int lastNew = lastBlock.isValid() ? lastBlock.blockNumber() : newCount - 1;
    const int lastOld = lastNew - (newCount - oldCount);
    if (first < 0 || lastOld < first - 1 || lastOld >= oldCount || lastNew < first) {
        // A change the bookkeeping cannot place (a whole new text): start over.
        rescanAll();
        return;
    }
    // Counts from before the edit, so countsChanged fires only when the counts really differ. A
    // name retyped in place subtracts and re-adds but leaves them equal.
    const std::vector<int> before = m_counts;
    bool changed = false;
    for (int b = first; b <= lastOld; ++b)
        tally(m_blocks[size_t(b)], -1, &changed);
    std::vector<QList<NameMatcher::Match>> fresh;
    scanBlocks(first, lastNew, &fresh);
    for (const auto& matches : fresh)
        tally(matches, +1, &changed);
    const int keep = qMin(lastOld, lastNew);
    for (int b = first; b <= keep; ++b)
        m_blocks[size_t(b)] = std::move(fresh[size_t(b - first)]);
    // More old blocks than new, for example two paragraphs joined: the surplus entries are erased.
    // More new blocks than old: the extra fresh lists are inserted.
    if (lastOld > lastNew)
        m_blocks.erase(m_blocks.begin() + (lastNew + 1), m_blocks.begin() + (lastOld + 1));
    else if (lastNew > lastOld)
        m_blocks.insert(m_blocks.begin() + (lastOld + 1),
                        std::make_move_iterator(fresh.begin() + (keep + 1 - first)),
                        std::make_move_iterator(fresh.end()));
    Q_EMIT marksChanged(first, lastNew);
    if (changed && before != m_counts)
        Q_EMIT countsChanged();
}

} // namespace yz::notes
