/*
 * Holds the catalog tree as nodes owned under a hidden root, and serves it both to Qt views and to
 * callers that address items by pre-order item index. Every change of shape (load, clear, addItem,
 * deleteItem, rebuild) only marks the numbering dirty; each lookup by item index first runs
 * ensureOrder, which renumbers lazily. A Qt model index carries the node pointer and its row among
 * its siblings. The current item is kept as a node pointer, so it survives renumbering, and it is
 * cleared before its branch is freed or the tree is replaced.
 */
#include "catalog_model.h"

#include "catalog/books_listing.h"

#include <QFont>

namespace yz::catalog {

// The root is a Node too: its parent stays null and its index stays -1, because ensureOrder
// numbers only the nodes below it.
struct CatalogModel::Node {
    QString text;
    int image = 0;
    bool bold = false;
    bool expanded = false;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    // Kept by ensureOrder(): position among the siblings and in the pre-order listing.
    int row = 0;
    int index = -1;

    // Appends as the last child and returns a pointer this node owns. It leaves the numbering
    // alone, so each caller sets m_orderDirty itself.
    Node* add(const QString& childText, int childImage, bool childBold = false) {
        auto child = std::make_unique<Node>();
        child->text = childText;
        child->image = childImage;
        child->bold = childBold;
        child->parent = this;
        children.push_back(std::move(child));
        return children.back().get();
    }
};

CatalogModel::CatalogModel(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {}

CatalogModel::~CatalogModel() = default;

void CatalogModel::setIcons(const QList<QIcon>& icons) {
    m_icons = icons;
}

void CatalogModel::load(const BooksListing& listing) {
    // Clearing the selection before the children are destroyed keeps m_current from pointing at a
    // freed node. It also means any currentItemChanged(-1) fires while the old tree is still
    // intact.
    setCurrentItem(-1);
    beginResetModel();
    m_root->children.clear();
    m_root->children.reserve(listing.books.size());
    for (const BooksListing::Book& book : listing.books) {
        Node* bookNode = m_root->add(book.name, BookImage);
        bookNode->children.reserve(book.volumes.size());
        for (const BooksListing::Volume& volume : book.volumes) {
            Node* volumeNode = bookNode->add(volume.name, VolumeImage);
            volumeNode->children.reserve(volume.chapters.size());
            for (const QString& chapter : volume.chapters)
                volumeNode->add(chapter, ChapterImage);
        }
    }
    // Marked dirty before endResetModel, so a view that reads the model during the reset already
    // gets the new numbering.
    m_orderDirty = true;
    endResetModel();
    Q_EMIT expansionsReset();
}

void CatalogModel::clear() {
    setCurrentItem(-1);
    beginResetModel();
    m_root->children.clear();
    m_orderDirty = true;
    endResetModel();
    Q_EMIT expansionsReset();
}

int CatalogModel::addItem(int parent, const QString& text, int image, bool bold) {
    // Parent -1 stands for the root, so the new item is appended as the last book.
    Node* p = parent == -1 ? m_root.get() : nodeAt(parent);
    if (!p)
        return -1;
    const int row = int(p->children.size());
    beginInsertRows(indexOf(p), row, row);
    Node* added = p->add(text, image, bold);
    m_orderDirty = true;
    endInsertRows();
    // The numbering is refreshed at once so that added->index is valid. Example: for book 0 >
    // volume 1 > chapter 2, addItem(0, …) appends at row 1 under the book and returns index 3.
    ensureOrder();
    return added->index;
}

void CatalogModel::deleteItem(int index) {
    Node* n = nodeAt(index);
    if (!n)
        return;
    // Walks up from the current item. If the removed item is that item or one of its ancestors,
    // the selection is cleared before the node is freed.
    for (Node* c = m_current; c; c = c->parent)
        if (c == n) {
            setCurrentItem(-1);
            break;
        }
    Node* p = n->parent;
    const int row = n->row;
    beginRemoveRows(indexOf(p), row, row);
    // Erasing by row relies on n->row being fresh; the nodeAt call above ran ensureOrder, which
    // guarantees it.
    p->children.erase(p->children.begin() + row);
    m_orderDirty = true;
    endRemoveRows();
}

int CatalogModel::itemCount() const {
    ensureOrder();
    return int(m_order.size());
}

QString CatalogModel::itemText(int index) const {
    const Node* n = nodeAt(index);
    return n ? n->text : QString();
}

void CatalogModel::setItemText(int index, const QString& text) {
    Node* n = nodeAt(index);
    if (!n)
        return;
    n->text = text;
    const QModelIndex at = indexOf(n);
    Q_EMIT dataChanged(at, at);
}

int CatalogModel::parentIndex(int index) const {
    const Node* n = nodeAt(index);
    // A book's parent is the root, which maps to -1 here rather than to the root's own index.
    return n && n->parent != m_root.get() ? n->parent->index : -1;
}

int CatalogModel::depth(int index) const {
    int levels = 0;
    // Counts the steps up to the root: a book gives 1, a volume 2, a chapter 3. For an invalid
    // index the loop never runs, so the result is 0.
    for (const Node* n = nodeAt(index); n && n != m_root.get(); n = n->parent)
        ++levels;
    return levels;
}

int CatalogModel::image(int index) const {
    const Node* n = nodeAt(index);
    return n ? n->image : -1;
}

bool CatalogModel::isBold(int index) const {
    const Node* n = nodeAt(index);
    return n && n->bold;
}

bool CatalogModel::isExpanded(int index) const {
    const Node* n = nodeAt(index);
    // A childless item reports false even when its flag is set. snapshot applies the same rule.
    return n && n->expanded && !n->children.empty();
}

void CatalogModel::expand(int index) {
    setExpanded(index, true);
}
void CatalogModel::collapse(int index) {
    setExpanded(index, false);
}

void CatalogModel::setExpanded(int index, bool expanded) {
    Node* n = nodeAt(index);
    // An unchanged flag emits nothing, so views get expandedChanged only for real changes.
    if (!n || n->expanded == expanded)
        return;
    n->expanded = expanded;
    Q_EMIT expandedChanged(indexOf(n), expanded);
}

QStringList CatalogModel::childTexts(int parent) const {
    const Node* p = parent == -1 ? m_root.get() : nodeAt(parent);
    QStringList texts;
    if (!p)
        return texts;
    texts.reserve(qsizetype(p->children.size()));
    for (const auto& child : p->children)
        texts.append(child->text);
    return texts;
}

int CatalogModel::childNamed(int parent, const QString& text) const {
    const Node* p = parent == -1 ? m_root.get() : nodeAt(parent);
    if (!p)
        return -1;
    ensureOrder();
    for (const auto& child : p->children)
        if (child->text == text)
            return child->index;
    return -1;
}

int CatalogModel::currentItem() const {
    if (!m_current)
        return -1;
    // Renumbered first, because an insert or delete elsewhere can shift the current node's index.
    ensureOrder();
    return m_current->index;
}

void CatalogModel::setCurrentItem(int index) {
    // Any index that addresses no item yields null here, which clears the selection.
    Node* n = nodeAt(index);
    if (n == m_current)
        return;
    m_current = n;
    Q_EMIT currentItemChanged(currentItem());
}

QList<CatalogModel::Record> CatalogModel::snapshot() const {
    ensureOrder();
    QList<Record> records;
    records.reserve(qsizetype(m_order.size()));
    for (const Node* n : m_order)
        records.append({n->text, n->parent == m_root.get() ? -1 : n->parent->index, n->image,
                        n->expanded && !n->children.empty(), n->bold});
    return records;
}

void CatalogModel::rebuild(const QList<Record>& records) {
    setCurrentItem(-1);
    beginResetModel();
    m_root->children.clear();
    std::vector<Node*> added;
    added.reserve(size_t(records.size()));
    for (const Record& r : records) {
        // Records come in item-index order, so every parent exists already; a
        // record that breaks this is hung at the root rather than lost.
        const bool parentKnown = r.parent >= 0 && r.parent < int(added.size());
        Node* p = parentKnown ? added[size_t(r.parent)] : m_root.get();
        Node* n = p->add(r.text, r.image, r.bold);
        // The flag is set without expandedChanged; views pick it up from expansionsReset after the
        // reset.
        n->expanded = r.expanded;
        added.push_back(n);
    }
    m_orderDirty = true;
    endResetModel();
    Q_EMIT expansionsReset();
}

QModelIndex CatalogModel::modelIndex(int index) const {
    Node* n = nodeAt(index);
    return n ? indexOf(n) : QModelIndex();
}

int CatalogModel::itemIndex(const QModelIndex& index) const {
    // An index from another model would hold a foreign internal pointer, so it is rejected.
    if (!index.isValid() || index.model() != this)
        return -1;
    ensureOrder();
    return static_cast<Node*>(index.internalPointer())->index;
}

QModelIndex CatalogModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* p = parent.isValid() ? static_cast<Node*>(parent.internalPointer()) : m_root.get();
    // The model has only column 0; any other column, or a row outside the parent's children,
    // yields an invalid index.
    if (column != 0 || row < 0 || row >= int(p->children.size()))
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex CatalogModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    return indexOf(static_cast<Node*>(child.internalPointer())->parent);
}

int CatalogModel::rowCount(const QModelIndex& parent) const {
    // By Qt convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const Node* p = parent.isValid() ? static_cast<Node*>(parent.internalPointer()) : m_root.get();
    return int(p->children.size());
}

int CatalogModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant CatalogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const Node* n = static_cast<Node*>(index.internalPointer());
    switch (role) {
    case Qt::DisplayRole:
        return n->text;
    case Qt::DecorationRole:
        // An image number outside the icon list gives no icon, for example before setIcons has
        // been called.
        return n->image >= 0 && n->image < m_icons.size() ? QVariant(m_icons.at(n->image)) : QVariant();
    case Qt::FontRole:
        if (n->bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags CatalogModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

CatalogModel::Node* CatalogModel::nodeAt(int index) const {
    ensureOrder();
    if (index < 0 || index >= int(m_order.size()))
        return nullptr;
    return m_order[size_t(index)];
}

QModelIndex CatalogModel::indexOf(Node* node) const {
    // The root maps to an invalid QModelIndex, which is how Qt names the parent of top-level
    // items.
    if (!node || node == m_root.get())
        return {};
    ensureOrder();
    return createIndex(node->row, 0, node);
}

// Numbers every item in pre-order after the tree's shape changed; the tree is
// walked once, without recursion, however deep a load makes it.
void CatalogModel::ensureOrder() const {
    if (!m_orderDirty)
        return;
    m_order.clear();
    // Each stack entry pairs a node with the position of its next unvisited child. Example: with
    // root > A > V and root > B, A is numbered 0, V 1 and B 2.
    std::vector<std::pair<Node*, size_t>> stack{{m_root.get(), 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next == node->children.size()) {
            stack.pop_back();
            continue;
        }
        Node* child = node->children[next].get();
        // The row is stored along with the index, since indexOf and deleteItem depend on it.
        child->row = int(next);
        child->index = int(m_order.size());
        ++next;
        m_order.push_back(child);
        stack.push_back({child, 0});
    }
    m_orderDirty = false;
}

} // namespace yz::catalog
