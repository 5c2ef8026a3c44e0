/*
 * Adapts a QTreeWidget to the LedgerTable interface: each top-level item is one ledger row and its
 * column texts are the cells. The constructor takes the column count, titles, alignments and
 * widths from LedgerColumns. It sends right-clicks on both the body and the header to the single
 * rightClicked signal. Rows are top-level item indices, so removing a row shifts every later row
 * down by one.
 */
#include "ledger_list.h"

#include "ledger_columns.h"
#include "platform/header_widths.h"

#include <QHeaderView>

namespace yz::royalty {

LedgerList::LedgerList(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("超级列表框1"));
    setAccessibleName(QStringLiteral("稿费账单"));
    setAccessibleDescription(
        QStringLiteral("每部作品每月一行：字数、千字价、扣款和算出的稿费；右键打开设置菜单"));
    setColumnCount(LedgerColumns::Count);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    QTreeWidgetItem* titles = headerItem();
    for (int c = 0; c < LedgerColumns::Count; ++c) {
        titles->setText(c, LedgerColumns::title(c));
        titles->setTextAlignment(c, LedgerColumns::alignment(c));
        HeaderWidths::set(header(), c, LedgerColumns::width(c));
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The header is a separate widget with its own context-menu policy; without this a right-click
    // on the titles would not reach rightClicked.
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &LedgerList::rightClicked);
    connect(header(), &QWidget::customContextMenuRequested, this, &LedgerList::rightClicked);
}

int LedgerList::rowCount() const {
    return topLevelItemCount();
}

QString LedgerList::cell(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    // topLevelItem yields null for a row out of range, so this one check covers bad rows and bad
    // columns alike.
    if (!item || column < 0 || column >= LedgerColumns::Count)
        return {};
    return item->text(column);
}

void LedgerList::setCell(int row, int column, const QString& text) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0 || column >= LedgerColumns::Count)
        return;
    item->setText(column, text);
}

int LedgerList::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Under SingleSelection at most one item is selected, and its top-level index is the row.
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.constFirst());
}

int LedgerList::appendRow() {
    auto* item = new QTreeWidgetItem;
    // A new row copies each column's alignment so its cells line up under the titles; its texts
    // start empty.
    for (int c = 0; c < LedgerColumns::Count; ++c)
        item->setTextAlignment(c, LedgerColumns::alignment(c));
    addTopLevelItem(item);
    return topLevelItemCount() - 1;
}

void LedgerList::removeRow(int row) {
    // takeTopLevelItem detaches the item and hands it back, hence the delete. A row out of range
    // yields null, and deleting null does nothing.
    delete takeTopLevelItem(row);
}

void LedgerList::removeAllRows() {
    clear();
}

void LedgerList::selectRow(int row) {
    clearSelection();
    // For -1 or any row out of range there is no item, so only the selection is cleared.
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        setCurrentItem(item);
        item->setSelected(true);
    }
}

} // namespace yz::royalty
