#pragma once

#include <QWidget>

class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QTimer;
class QTreeView;

namespace yz::notes {

class ChapterWordCounts;
class OutlineViewModel;

// The window `大纲视图`: one book's chapters in the catalog's order, grouped
// by volume, with each chapter's outline, word count and status. A chapter
// dragged to another place (or volume) is moved there through the catalog's
// order; a double click opens it as the catalog would. The window follows the
// book's folders on disk, so a change made in the catalog shows here too.
class OutlineView : public QWidget {
    Q_OBJECT
public:
    OutlineView(const QString& booksFolder, QWidget* parent = nullptr);
    ~OutlineView() override;

    // Offers the books anew and shows `book` (empty: the first one).
    void showBook(const QString& book);
    // Reads the book anew from disk, keeping the selection.
    void reload();

    OutlineViewModel* model() const { return m_model; }
    QTreeView* tree() const { return m_tree; }

Q_SIGNALS:
    void chapterOpenRequested(const QString& chapterPath);
    // The order of a folder changed on disk (`shown` is the entry to keep in view).
    void orderChanged(const QString& shown);
    void chapterMoved(const QString& oldPath, const QString& newPath);
    void failed(const QString& message);

private:
    void fillBooks(const QString& book);
    void watchFolders();
    void countWords();
    void activated(const QModelIndex& index);

    QString m_books;
    OutlineViewModel* m_model;
    ChapterWordCounts* m_counts;
    QComboBox* m_bookBox;
    QTreeView* m_tree;
    QLabel* m_summary;
    QFileSystemWatcher* m_watcher;
    QTimer* m_reloadTimer;
};

} // namespace yz::notes
