#include "catalog_tree_view.h"

#include "catalog/catalog_model.h"

#include <QHeaderView>
#include <QPainter>

namespace yz::catalog {

CatalogTreeView::CatalogTreeView(CatalogModel* model, QWidget* parent) : QTreeView(parent), m_catalog(model) {
    setObjectName(QStringLiteral("树型框1"));
    setAccessibleName(QStringLiteral("书籍目录"));
    setAccessibleDescription(QStringLiteral("书、卷、章的目录；选中一章即打开它"));
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 14));
    setModel(model);

    connect(model, &CatalogModel::expandedChanged, this,
            [this](const QModelIndex& index, bool expanded) { setExpanded(index, expanded); });
    connect(model, &CatalogModel::expansionsReset, this, &CatalogTreeView::applyExpansions);
    connect(model, &CatalogModel::currentItemChanged, this, &CatalogTreeView::showCurrent);

    // Every branch the view opens is recorded, also those it opens itself to
    // show a newly selected item; echoes of the model's own changes find the
    // flag set already and stop there.
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { m_catalog->expand(m_catalog->itemIndex(index)); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { m_catalog->collapse(m_catalog->itemIndex(index)); });
    // Removing the current row makes Qt move the current index to a
    // neighbour, which would select (and open) it; the model has cleared its
    // selection, and the view shows that.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { m_syncing = true; });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        m_syncing = false;
        showCurrent(m_catalog->currentItem());
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!m_syncing)
            m_catalog->setCurrentItem(m_catalog->itemIndex(current));
    });
}

// After a load or a move the view has forgotten its branches; only the few
// expanded ones are opened again.
void CatalogTreeView::applyExpansions() {
    const int count = m_catalog->itemCount();
    for (int k = 0; k < count; ++k)
        if (m_catalog->isExpanded(k))
            setExpanded(m_catalog->modelIndex(k), true);
}

void CatalogTreeView::showCurrent(int index) {
    m_syncing = true;
    const QModelIndex at = m_catalog->modelIndex(index);
    if (at.isValid()) {
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        scrollTo(at);
    } else {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_syncing = false;
}

void CatalogTreeView::focusInEvent(QFocusEvent* event) {
    // Qt makes the first item current when the focus arrives with none: that
    // would select a book nobody clicked (and a delete would then remove it).
    m_syncing = true;
    QTreeView::focusInEvent(event);
    m_syncing = false;
    if (m_catalog->currentItem() < 0 && currentIndex().isValid())
        showCurrent(-1);
}

// Dotted lines join every item to its parent and its siblings, the books
// included, as in the classic tree control; the style draws only the arrows.
void CatalogTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    int level = 0;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        ++level;
    const int indent = indentation();
    const auto centre = [&](int column) { return rect.left() + column * indent + indent / 2; };
    const auto hasNextSibling = [](const QModelIndex& at) { return at.sibling(at.row() + 1, 0).isValid(); };
    const int middle = rect.center().y();

    painter->save();
    painter->setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
    const int own = centre(level);
    painter->drawLine(own, rect.top(), own, hasNextSibling(index) ? rect.bottom() : middle);
    painter->drawLine(own, middle, rect.left() + (level + 1) * indent - 2, middle);
    int column = level - 1;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent(), --column)
        if (hasNextSibling(up))
            painter->drawLine(centre(column), rect.top(), centre(column), rect.bottom());
    painter->restore();
    QTreeView::drawBranches(painter, rect, index);
}

} // namespace yz::catalog
