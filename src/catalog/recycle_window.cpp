/*
 * Shows the trash listing in a read-only, single-row-selection table and drives RecycleRestore
 * from it. reload fills m_entries and the rows in the same order, so a row number indexes
 * m_entries, and selected maps the current row back to its entry. After each restore or successful
 * discard the listing is read again, and every path takeReturned gives up is emitted through
 * restored.
 */
#include "recycle_window.h"

#include "platform/header_widths.h"
#include "platform/prompter.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace yz::catalog {

namespace {

// Column order matches both the header labels and each row's cells array; ColumnCount sizes the
// table and the array.
enum Column { KindColumn, NameColumn, PlaceColumn, TimeColumn, WhereColumn, ColumnCount };

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

} // namespace

RecycleWindow::RecycleWindow(const BooksFolder& folder, Prompter& prompter,
                             std::function<RecycleRestore::Hint()> hint, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), m_folder(folder),
      m_prompter(prompter), m_restore(folder, prompter), m_hint(std::move(hint)) {
    setObjectName(QStringLiteral("回收站窗口"));
    setWindowTitle(QStringLiteral("回收站"));
    resize(760, 420);

    auto* intro =
        new QLabel(QStringLiteral("从目录中删除的书、卷和章节都在这里，选中一项，点“恢复”放回原处。"), this);
    intro->setWordWrap(true);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("回收站列表"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("类型"), QStringLiteral("名称"),
                                        QStringLiteral("原来的位置"), QStringLiteral("删除时间"),
                                        QStringLiteral("所在")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Only the first four columns get widths; the 所在 column stretches to fill the rest.
    const std::pair<int, int> widths[] = {
        {KindColumn, 48}, {NameColumn, 160}, {PlaceColumn, 200}, {TimeColumn, 150}};
    for (const auto& [column, width] : widths)
        HeaderWidths::set(m_table->horizontalHeader(), column, width);
    m_emptyLabel = new QLabel(QStringLiteral("回收站是空的。"), this);
    m_emptyLabel->setObjectName(QStringLiteral("回收站空标签"));

    m_restoreButton = button(QStringLiteral("恢复"), "恢复按钮", this);
    m_restoreButton->setAccessibleDescription(QStringLiteral("把所选的书、卷或章节放回原处"));
    m_discardButton = button(QStringLiteral("永久删除"), "永久删除按钮", this);
    m_discardButton->setAccessibleDescription(QStringLiteral("从回收站里删除所选的一项，删除前先询问"));
    QPushButton* refresh = button(QStringLiteral("刷新"), "刷新按钮", this);
    QPushButton* close = button(QStringLiteral("关闭"), "关闭按钮", this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_restoreButton);
    bottom->addWidget(m_discardButton);
    bottom->addStretch();
    bottom->addWidget(refresh);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_emptyLabel);
    layout->addLayout(bottom);

    // Double-clicking a cell restores just like the 恢复 button; the closing reload fills the table
    // and sets the buttons.
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &RecycleWindow::updateButtons);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &RecycleWindow::restoreSelected);
    connect(m_restoreButton, &QPushButton::clicked, this, &RecycleWindow::restoreSelected);
    connect(m_discardButton, &QPushButton::clicked, this, &RecycleWindow::discardSelected);
    connect(refresh, &QPushButton::clicked, this, &RecycleWindow::reload);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    reload();
}

void RecycleWindow::reload() {
    m_entries = DeletedEntries::list(m_folder);
    // Setting zero rows first drops every old item before the new count is set.
    m_table->setRowCount(0);
    m_table->setRowCount(int(m_entries.size()));
    for (int row = 0; row < m_entries.size(); ++row) {
        const DeletedEntry& entry = m_entries.at(row);
        const QString cells[ColumnCount] = {
            DeletedEntries::kindText(entry.kind), entry.name, DeletedEntries::placeText(entry),
            entry.item.deletedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            entry.item.inSystemTrash ? QStringLiteral("系统回收站") : QStringLiteral("砚舟回收站")};
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // The 所在 cell's tooltip gives where the item lies, in native separators.
            if (column == WhereColumn)
                item->setToolTip(QDir::toNativeSeparators(entry.item.placedAt));
            m_table->setItem(row, column, item);
        }
    }
    m_emptyLabel->setVisible(m_entries.isEmpty());
    // The first row is selected whenever there is one, so the buttons start enabled; an empty
    // trash shows the label and leaves them disabled.
    if (!m_entries.isEmpty())
        selectRow(0);
    updateButtons();
}

void RecycleWindow::selectRow(int row) {
    m_table->setCurrentCell(row, 0);
    m_table->selectRow(row);
}

const DeletedEntry* RecycleWindow::selected() const {
    // A current row can remain after its selection is cleared, so the row must also be selected;
    // an out-of-range or missing row gives null.
    const int row = m_table->currentRow();
    return row >= 0 && row < m_entries.size() && m_table->selectionModel()->isRowSelected(row)
               ? &m_entries.at(row)
               : nullptr;
}

void RecycleWindow::updateButtons() {
    const bool any = selected();
    m_restoreButton->setEnabled(any);
    m_discardButton->setEnabled(any);
}

void RecycleWindow::restoreSelected() {
    const DeletedEntry* entry = selected();
    if (!entry)
        return;
    const RecycleRestore::Outcome outcome =
        m_restore.restore(*entry, m_entries, m_hint ? m_hint() : RecycleRestore::Hint());
    // Every returned path is emitted, even when the outcome failed, since a parent folder may
    // already be back.
    for (const QString& path : m_restore.takeReturned())
        Q_EMIT restored(path);
    if (outcome.restored)
        m_prompter.inform(outcome.message, QStringLiteral("恢复"));
    // Read again in every case, as a cancelled restore may still have taken a parent out of the
    // trash.
    reload();
}

void RecycleWindow::discardSelected() {
    const DeletedEntry* entry = selected();
    // Reloads only when the item is really gone.
    if (entry && m_restore.discard(*entry))
        reload();
}

} // namespace yz::catalog
