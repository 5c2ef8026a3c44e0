#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace yz::notes {

// Every card name and alias of a book found in a text in one pass
// (Aho–Corasick over UTF-16 units: Chinese has no word boundaries to split
// on). Where names overlap the leftmost wins, and of those the longest, so
// 张三丰 is never also counted as 张三.
class NameMatcher {
public:
    struct Match {
        int position = 0;
        int length = 0;
        int owner = 0; // the index given with the name to build()
        bool operator==(const Match&) const = default;
    };
    struct Name {
        QString text;
        int owner = 0;
    };

    NameMatcher() = default;
    // A name given twice keeps its first owner; empty names are skipped.
    explicit NameMatcher(const QList<Name>& names);

    bool isEmpty() const { return m_patternLength.empty(); }
    int nameCount() const { return int(m_patternLength.size()); }

    // Matches by position, none overlapping; `base` is added to each position.
    void find(QStringView text, QList<Match>* out, int base = 0) const;
    QList<Match> find(QStringView text) const;

private:
    struct Edge {
        char16_t unit;
        int next;
    };
    struct State {
        int firstEdge = 0; // edges sorted by unit in m_edges[firstEdge, firstEdge+edgeCount)
        int edgeCount = 0;
        int fail = 0;
        int pattern = -1; // the pattern ending here, -1 for none
        int output = -1;  // the next state down the fail chain that ends a pattern
    };
    int step(int state, char16_t unit) const;
    int child(int state, char16_t unit) const;

    std::vector<State> m_states;
    std::vector<Edge> m_edges;
    std::vector<int> m_patternLength;
    std::vector<int> m_patternOwner;
    // Units that occur in no name send the automaton straight home; the
    // home state's own moves are a table, as nearly every unit passes there.
    std::vector<quint8> m_used;
    std::vector<int> m_rootNext;
};

} // namespace yz::notes
