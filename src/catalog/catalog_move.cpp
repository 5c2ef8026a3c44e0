#include "catalog_move.h"

#include <algorithm>

namespace yz::catalog {

namespace {

using Records = QList<CatalogModel::Record>;

bool hasChildren(const Records& records, int index) {
    return index + 1 < records.size() && records[index + 1].parent == index;
}

// The sibling just before `index`, -1 when it is the first child.
int previousSibling(const Records& records, int index) {
    const int parent = records[index].parent;
    for (int k = index - 1; k > parent; --k)
        if (records[k].parent == parent)
            return k;
    return -1;
}

int nextSibling(const Records& records, int index) {
    const int next = CatalogMove::branchEnd(records, index);
    return next < records.size() && records[next].parent == records[index].parent ? next : -1;
}

// Turns the adjacent branches [a, b) and [b, c) into [b, c) followed by
// [a, b). Parents inside a branch move with it; the branches' own parent lies
// before a and stays.
void exchangeBranches(Records& records, int a, int b, int c) {
    const auto shift = [&](int from, int to, int by) {
        for (int k = from; k < to; ++k)
            if (records[k].parent >= from)
                records[k].parent += by;
    };
    shift(a, b, c - b);
    shift(b, c, a - b);
    std::rotate(records.begin() + a, records.begin() + b, records.begin() + c);
}

} // namespace

int CatalogMove::branchEnd(const Records& records, int index) {
    int end = index + 1;
    while (end < records.size()) {
        int p = records[end].parent;
        while (p > index)
            p = records[p].parent;
        if (p != index)
            break;
        ++end;
    }
    return end;
}

CatalogMove::Result CatalogMove::apply(Records& records, int current, int step) {
    const int s = current;
    const int t = s + step;
    const int count = int(records.size());
    // Position 0 never takes part: the first book can be neither moved nor
    // moved onto by a neighbour's step.
    if (s < 1 || t < 1 || t > count - 1)
        return {Outcome::OutOfRange, t};

    if (records[s].parent == records[t].parent && !hasChildren(records, s) && !hasChildren(records, t)) {
        std::swap(records[s].text, records[t].text);
        return {Outcome::NamesExchanged, t};
    }

    if (step < 0) {
        const int before = previousSibling(records, s);
        if (before < 0)
            return {Outcome::NoSibling, s};
        exchangeBranches(records, before, s, branchEnd(records, s));
        return {Outcome::BranchesExchanged, before};
    }
    const int after = nextSibling(records, s);
    if (after < 0)
        return {Outcome::NoSibling, s};
    const int afterEnd = branchEnd(records, after);
    exchangeBranches(records, s, after, afterEnd);
    return {Outcome::BranchesExchanged, s + (afterEnd - after)};
}

} // namespace yz::catalog
