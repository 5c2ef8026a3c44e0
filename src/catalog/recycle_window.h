#pragma once

#include "catalog/deleted_entries.h"
#include "catalog/recycle_restore.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace yz::catalog {

// "回收站": every book, volume and chapter deleted from the catalog, in the
// program's own 回收站 or in the system trash, with its old place and the
// time; "恢复" puts the chosen one back, "永久删除" (after asking) ends it.
class RecycleWindow : public QWidget {
    Q_OBJECT
public:
    // `hint` gives the catalog's selection, where an entry of unknown place goes.
    RecycleWindow(const BooksFolder& folder, Prompter& prompter, std::function<RecycleRestore::Hint()> hint,
                  QWidget* parent = nullptr);

    // Lists both trashes anew.
    void reload();
    void selectRow(int row);
    const QList<DeletedEntry>& entries() const { return m_entries; }
    QTableWidget* table() const { return m_table; }

public Q_SLOTS:
    void restoreSelected(); // "恢复"
    void discardSelected(); // "永久删除"

Q_SIGNALS:
    // Something is back in the books folder, at `path`: the catalog shows it.
    void restored(const QString& path);

private:
    const DeletedEntry* selected() const;
    void updateButtons();

    const BooksFolder& m_folder;
    Prompter& m_prompter;
    RecycleRestore m_restore;
    std::function<RecycleRestore::Hint()> m_hint;
    QList<DeletedEntry> m_entries;
    QTableWidget* m_table;
    QLabel* m_emptyLabel;
    QPushButton* m_restoreButton;
    QPushButton* m_discardButton;
};

} // namespace yz::catalog
