/*
 * Stands in for the catalog cursor: a test appends items with add, which records each item's text,
 * parent and depth, then picks the current item with select. The overridden queries read these
 * back and answer 0, empty text or -1 for any index outside the list.
 */
#pragma once

#include "catalog/catalog_cursor.h"

#include <QList>
#include <QString>

// A catalog tree in pre-order, built by the test: add a book, its volumes and
// their chapters, then select an item by index.
class FakeCatalog : public yz::catalog::CatalogCursor {
public:
    int add(int parent, const QString& text) {
        // A negative parent makes a top-level item at depth 1; any other parent must already
        // exist. For example, add(-1, "书") returns 0 at depth 1, then add(0, "卷") returns 1 at
        // depth 2.
        m_items.append({text, parent, parent < 0 ? 1 : m_items[parent].depth + 1});
        return int(m_items.size()) - 1;
    }
    void select(int index) { m_current = index; }
    void setLoaded(bool loaded) { m_loaded = loaded; }
    void setText(int index, const QString& text) { m_items[index].text = text; }

    bool isLoaded() const override { return m_loaded; }
    int currentItem() const override { return m_current; }
    int depth(int index) const override { return valid(index) ? m_items[index].depth : 0; }
    QString itemText(int index) const override { return valid(index) ? m_items[index].text : QString(); }
    int parentIndex(int index) const override { return valid(index) ? m_items[index].parent : -1; }

private:
    struct Item {
        QString text;
        int parent;
        int depth;
    };
    bool valid(int index) const { return index >= 0 && index < m_items.size(); }
    QList<Item> m_items;
    int m_current = -1;
    bool m_loaded = true;
};
