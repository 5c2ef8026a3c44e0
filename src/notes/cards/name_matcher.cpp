/*
 * Finds every card name in a text in one pass with an Aho–Corasick automaton over UTF-16 units.
 * The constructor builds a map trie, packs it into sorted per-state edge runs, and links each
 * state to a fail state breadth first. find drives step over the text, collects every name ending
 * at each unit, then keeps the leftmost-longest non-overlapping ones.
 */
#include "name_matcher.h"

#include <algorithm>
#include <deque>
#include <map>

namespace yz::notes {

// Both tables have one slot per UTF-16 unit: m_used marks units that occur in any name, and
// m_rootNext holds the root's move, 0 where the root has none.
NameMatcher::NameMatcher(const QList<Name>& names) : m_used(65536, 0), m_rootNext(65536, 0) {
    // Built as a map-based trie first, then packed into sorted edge arrays
    // for the scan, which runs on every key.
    std::vector<std::map<char16_t, int>> trie(1);
    std::vector<int> pattern(1, -1);
    for (const Name& name : names) {
        if (name.text.isEmpty())
            continue;
        int state = 0;
        for (QChar c : name.text) {
            const char16_t u = c.unicode();
            m_used[u] = 1;
            auto it = trie[state].find(u);
            if (it == trie[state].end()) {
                trie[state][u] = int(trie.size());
                state = int(trie.size());
                trie.emplace_back();
                pattern.push_back(-1);
            } else {
                state = it->second;
            }
        }
        // A name already in the trie keeps its first owner.
        if (pattern[state] < 0) {
            pattern[state] = int(m_patternLength.size());
            m_patternLength.push_back(int(name.text.size()));
            m_patternOwner.push_back(name.owner);
        }
    }
    m_states.resize(trie.size());
    // std::map iterates in ascending unit order, so each state's edges land sorted, as the binary
    // search in child needs.
    for (size_t s = 0; s < trie.size(); ++s) {
        m_states[s].firstEdge = int(m_edges.size());
        m_states[s].edgeCount = int(trie[s].size());
        m_states[s].pattern = pattern[s];
        for (const auto& [unit, next] : trie[s])
            m_edges.push_back({unit, next});
    }
    for (int e = 0; e < m_states[0].edgeCount; ++e)
        m_rootNext[m_edges[size_t(e)].unit] = m_edges[size_t(e)].next;
    // Fail and output links, breadth first.
    std::deque<int> queue;
    for (int e = 0; e < m_states[0].edgeCount; ++e) {
        const int next = m_edges[size_t(e)].next;
        m_states[size_t(next)].fail = 0;
        queue.push_back(next);
    }
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        const State& st = m_states[size_t(s)];
        for (int e = st.firstEdge; e < st.firstEdge + st.edgeCount; ++e) {
            const Edge edge = m_edges[size_t(e)];
            int f = m_states[size_t(s)].fail;
            int target = child(f, edge.unit);
            // Walk the parent's fail chain to the deepest state with an edge on the same unit; if
            // none has one, the fail link is the root.
            while (target < 0 && f != 0) {
                f = m_states[size_t(f)].fail;
                target = child(f, edge.unit);
            }
            State& next = m_states[size_t(edge.next)];
            next.fail = target < 0 || target == edge.next ? 0 : target;
            const State& failState = m_states[size_t(next.fail)];
            // output points to the nearest fail state that ends a name and skips those that end
            // none; -1 ends the chain.
            next.output = failState.pattern >= 0 ? next.fail : failState.output;
            queue.push_back(edge.next);
        }
    }
}

int NameMatcher::child(int state, char16_t unit) const {
    const State& st = m_states[size_t(state)];
    const Edge* begin = m_edges.data() + st.firstEdge;
    const Edge* end = begin + st.edgeCount;
    if (st.edgeCount <= 8) {
        for (const Edge* e = begin; e != end; ++e)
            if (e->unit == unit)
                return e->next;
        return -1;
    }
    const Edge* it = std::lower_bound(begin, end, unit, [](const Edge& e, char16_t u) { return e.unit < u; });
    return it != end && it->unit == unit ? it->next : -1;
}

// Falls back along fail links until a state has an edge on unit; at the root the answer comes from
// the table.
int NameMatcher::step(int state, char16_t unit) const {
    while (state != 0) {
        const int next = child(state, unit);
        if (next >= 0)
            return next;
        state = m_states[size_t(state)].fail;
    }
    return m_rootNext[unit];
}

QList<NameMatcher::Match> NameMatcher::find(QStringView text) const {
    QList<Match> out;
    find(text, &out);
    return out;
}

void NameMatcher::find(QStringView text, QList<Match>* out, int base) const {
    if (m_states.empty() || m_patternLength.empty())
        return;
    // Every occurrence, then the leftmost-longest of those that overlap.
    // Occurrences of a nested name are rare, so the list stays short.
    QList<Match> all;
    int state = 0;
    const qsizetype n = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = units[i];
        // A unit that occurs in no name cannot continue any match, so the state resets without
        // walking fail links.
        if (!m_used[u]) {
            state = 0;
            continue;
        }
        state = step(state, u);
        if (state == 0)
            continue;
        // Reports the name ending at this state, then each shorter one along the output chain; a
        // name ending at unit i starts at i + 1 - length.
        for (int s = m_states[size_t(state)].pattern >= 0 ? state : m_states[size_t(state)].output; s > 0;
             s = m_states[size_t(s)].output) {
            const int p = m_states[size_t(s)].pattern;
            const int length = m_patternLength[size_t(p)];
            all.append({int(i) + 1 - length, length, m_patternOwner[size_t(p)]});
        }
    }
    if (all.isEmpty())
        return;
    // Sorting by position, then longer first, lets one pass keep the leftmost-longest: with 张三 and
    // 张三丰 in 张三丰, (0,3) is kept, taken becomes 3, and (0,2) is dropped.
    std::sort(all.begin(), all.end(), [](const Match& a, const Match& b) {
        return a.position != b.position ? a.position < b.position : a.length > b.length;
    });
    int taken = 0;
    for (const Match& m : all) {
        if (m.position < taken)
            continue;
        out->append({m.position + base, m.length, m.owner});
        taken = m.position + m.length;
    }
}

} // namespace yz::notes
