#pragma once

#include <QString>

namespace yz::catalog {

// What the rest of the program may read of the catalog tree: the selected
// item and its ancestry. Item indices are positions in the pre-order listing
// of all items, children of collapsed items counted.
class CatalogCursor {
public:
    virtual ~CatalogCursor() = default;

    // False while the catalog window is closed (the tree is gone).
    virtual bool isLoaded() const = 0;
    // Index of the selected item, -1 when none.
    virtual int currentItem() const = 0;
    // 1 book, 2 volume, 3 chapter; 0 for an index that addresses no item.
    virtual int depth(int index) const = 0;
    // The item's text; empty for an index that addresses no item.
    virtual QString itemText(int index) const = 0;
    // -1 for a book or an index that addresses no item.
    virtual int parentIndex(int index) const = 0;
};

} // namespace yz::catalog
