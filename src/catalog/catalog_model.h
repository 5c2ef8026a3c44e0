#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

namespace yz::catalog {

struct BooksListing;

// The catalog tree: the only in-memory picture of the books folder. Items are
// addressed by item index, their position in the pre-order listing of the
// whole tree (children of collapsed items counted); an index outside
// 0..itemCount()-1 addresses no item. The expanded flags and the current item
// live here too, so the editing commands run without a view; the tree view
// follows the model's signals.
class CatalogModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Image { BookImage = 0, VolumeImage = 1, ChapterImage = 2 };

    // One item as a move copies it: its parent given by item index (-1 for a
    // book), so a list in item-index order rebuilds the same tree.
    struct Record {
        QString text;
        int parent = -1;
        int image = 0;
        bool expanded = false;
        bool bold = false;
        bool operator==(const Record&) const = default;
    };

    explicit CatalogModel(QObject* parent = nullptr);
    ~CatalogModel() override;

    void setIcons(const QList<QIcon>& icons);

    // Replaces everything with the listing: nothing expanded, nothing selected.
    void load(const BooksListing& listing);
    void clear();
    // Appends an item as the last child of `parent` (-1: the last book) and
    // returns its index; -1 when `parent` addresses no item.
    int addItem(int parent, const QString& text, int image, bool bold = false);
    // Removes the item and its descendants.
    void deleteItem(int index);

    int itemCount() const;
    QString itemText(int index) const;
    void setItemText(int index, const QString& text);
    int parentIndex(int index) const;
    int depth(int index) const;
    int image(int index) const;
    bool isBold(int index) const;
    // True only for an item that has children and is expanded.
    bool isExpanded(int index) const;
    void expand(int index);
    void collapse(int index);
    // The texts of `parent`'s children in their order (-1 for the books).
    QStringList childTexts(int parent) const;
    // The index of `parent`'s child with this text (-1 for the books), -1 when none.
    int childNamed(int parent, const QString& text) const;

    int currentItem() const;
    // Selects the item, or clears the selection for an index that addresses
    // none; currentItemChanged follows every change.
    void setCurrentItem(int index);

    QList<Record> snapshot() const;
    // Rebuilds the tree from records in item-index order, each parent index
    // pointing at an earlier record. The selection is cleared.
    void rebuild(const QList<Record>& records);

    QModelIndex modelIndex(int index) const;
    int itemIndex(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    void currentItemChanged(int index);
    void expandedChanged(const QModelIndex& index, bool expanded);
    // After load and rebuild: a view applies every expanded flag anew.
    void expansionsReset();

private:
    struct Node;
    Node* nodeAt(int index) const;
    void ensureOrder() const;
    void setExpanded(int index, bool expanded);
    QModelIndex indexOf(Node* node) const;

    std::unique_ptr<Node> m_root;
    Node* m_current = nullptr;
    QList<QIcon> m_icons;
    mutable std::vector<Node*> m_order;
    mutable bool m_orderDirty = true;
};

} // namespace yz::catalog
