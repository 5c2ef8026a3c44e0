#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

namespace yz::notes {

// Who appears where in one book: names counted per chapter (in the
// catalog's order), read both ways: a card's chapters with its first and
// last appearance, and a chapter's cards.
class AppearanceTable {
public:
    struct Chapter {
        QString path;
        QString volume;
        QString name;
    };
    struct Appearance {
        int chapter = 0; // index into chapters()
        int count = 0;
    };
    struct Presence {
        int owner = 0;
        int count = 0;
    };

    void setChapters(const QList<Chapter>& chapters, int owners);
    const QList<Chapter>& chapters() const { return m_chapters; }
    int indexOf(const QString& path) const { return m_index.value(path, -1); }
    // Counts by owner; a path outside the book is ignored.
    void setCounts(const QString& path, const std::vector<int>& counts);
    bool hasCounts(const QString& path) const;

    // The chapters an owner appears in, in catalog order: first() is its
    // first appearance and last() its last.
    QList<Appearance> of(int owner) const;
    int total(int owner) const;
    // Who appears in a chapter, most often first.
    QList<Presence> in(const QString& path) const;

private:
    QList<Chapter> m_chapters;
    QHash<QString, int> m_index;
    std::vector<std::vector<int>> m_counts; // per chapter; empty while not counted
    int m_owners = 0;
};

} // namespace yz::notes
