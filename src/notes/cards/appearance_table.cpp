/*
 * Keeps, for each chapter in catalog position, a vector of counts indexed by owner, plus a hash
 * from chapter path to that position. setChapters empties every vector, so it must come before any
 * setCounts for the new chapters. of() reads one owner across all chapters and in() reads one
 * chapter across all owners, both from the same vectors.
 */
#include "appearance_table.h"

#include <algorithm>

namespace yz::notes {

void AppearanceTable::setChapters(const QList<Chapter>& chapters, int owners) {
    m_chapters = chapters;
    m_owners = owners;
    m_index.clear();
    for (int k = 0; k < chapters.size(); ++k)
        m_index.insert(chapters.at(k).path, k);
    // Every chapter starts with an empty vector, which hasCounts() and of() treat as not yet
    // counted.
    m_counts.assign(size_t(chapters.size()), {});
}

void AppearanceTable::setCounts(const QString& path, const std::vector<int>& counts) {
    const int k = indexOf(path);
    if (k < 0)
        return;
    std::vector<int>& kept = m_counts[size_t(k)];
    kept = counts;
    // Pads or cuts to exactly m_owners entries so of() may index any owner below it: with 3
    // owners, {2} becomes {2,0,0}. With 0 owners the vector stays empty and the chapter still
    // reads as uncounted.
    kept.resize(size_t(m_owners), 0);
}

bool AppearanceTable::hasCounts(const QString& path) const {
    const int k = indexOf(path);
    return k >= 0 && !m_counts[size_t(k)].empty();
}

QList<AppearanceTable::Appearance> AppearanceTable::of(int owner) const {
    QList<Appearance> found;
    if (owner < 0 || owner >= m_owners)
        return found;
    // Walking chapters by index keeps catalog order, which is what makes first() and last() the
    // first and last appearance.
    for (size_t k = 0; k < m_counts.size(); ++k)
        if (!m_counts[k].empty() && m_counts[k][size_t(owner)] > 0)
            found.append({int(k), m_counts[k][size_t(owner)]});
    return found;
}

int AppearanceTable::total(int owner) const {
    int sum = 0;
    for (const Appearance& a : of(owner))
        sum += a.count;
    return sum;
}

QList<AppearanceTable::Presence> AppearanceTable::in(const QString& path) const {
    QList<Presence> found;
    const int k = indexOf(path);
    if (k < 0)
        return found;
    const std::vector<int>& counts = m_counts[size_t(k)];
    for (size_t o = 0; o < counts.size(); ++o)
        if (counts[o] > 0)
            found.append({int(o), counts[o]});
    // Stable, so owners with equal counts stay in owner order: counts {0,3,3,5} give owner 3 (5),
    // then 1 (3), then 2 (3).
    std::stable_sort(found.begin(), found.end(),
                     [](const Presence& a, const Presence& b) { return a.count > b.count; });
    return found;
}

} // namespace yz::notes
