#pragma once

#include "name_matcher.h"

#include <QObject>
#include <QPointer>
#include <QTextDocument>
#include <memory>
#include <vector>

class QTextDocument;

namespace yz::notes {

// The names found in the page being written, kept per paragraph: a key
// rescans only the paragraph(s) it changed, so the marks and the counts
// follow typing in a long chapter at no visible cost. Only reads the
// document; nothing is ever written into it.
class LiveNames : public QObject {
    Q_OBJECT
public:
    explicit LiveNames(QObject* parent = nullptr);

    // `owners`: how many owners the matcher's names point at (counts() size).
    void setMatcher(std::shared_ptr<const NameMatcher> matcher, int owners);
    void setDocument(QTextDocument* document);
    QTextDocument* document() const { return m_document; }

    // Matches of one paragraph, positions inside the paragraph.
    const QList<NameMatcher::Match>& blockMatches(int blockNumber) const;
    // Every match, positions in the document.
    QList<NameMatcher::Match> all() const;
    const std::vector<int>& counts() const { return m_counts; }

Q_SIGNALS:
    // Paragraphs first..last (numbers after the change) have new matches.
    void marksChanged(int first, int last);
    void countsChanged();

private:
    void rescanAll();
    void contentsChange(int position, int removed, int added);
    void scanBlocks(int first, int last, std::vector<QList<NameMatcher::Match>>* out) const;
    void tally(const QList<NameMatcher::Match>& matches, int sign, bool* changed);

    QPointer<QTextDocument> m_document;
    std::shared_ptr<const NameMatcher> m_matcher;
    std::vector<QList<NameMatcher::Match>> m_blocks;
    std::vector<int> m_counts;
};

} // namespace yz::notes
