#pragma once

#include "catalog/catalog_model.h"

namespace yz::catalog {

// "上移" and "下移" worked out on a snapshot of the tree. Two childless
// siblings that are neighbours in the listing exchange their names; in every
// other allowed move the selected item's whole branch changes places with its
// neighbouring sibling's branch, so each item keeps its own children and the
// tree still names the folders and files on disk.
class CatalogMove {
public:
    enum class Outcome {
        NamesExchanged,
        BranchesExchanged,
        OutOfRange, // s or t outside 1..count-1: the tree stays, t is selected
        NoSibling,  // nothing to exchange with: the tree and the selection stay
    };
    struct Result {
        Outcome outcome;
        int select; // the item index to select afterwards
        bool refused() const { return outcome == Outcome::OutOfRange || outcome == Outcome::NoSibling; }
    };

    // Applies the move of the item `current` by `step` (-1 up, +1 down) to
    // `records` (a snapshot in item-index order).
    static Result apply(QList<CatalogModel::Record>& records, int current, int step);

    // One past the last descendant of `index`.
    static int branchEnd(const QList<CatalogModel::Record>& records, int index);
};

} // namespace yz::catalog
