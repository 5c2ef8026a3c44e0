#pragma once

#include "catalog/books_folder.h"
#include "catalog/catalog_counters.h"
#include "catalog/catalog_cursor.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <optional>

class QWidget;

namespace yz {
class DataDir;
class Prompter;
} // namespace yz

namespace yz::catalog {

class CatalogWindow;
class EdgeButtonWindow;
class RecycleWindow;

// The book catalog as the application sees it. Made at start-up, once the
// main window exists: it creates the edge button (visible, at the left edge)
// and the catalog window (placed, loaded, hidden). The catalog window lives
// until the author closes it and is made anew, from disk, the next time the
// catalog is shown. The counters of new books, volumes and chapters live here
// for the whole run.
class CatalogController : public QObject, public CatalogCursor {
    Q_OBJECT
public:
    // `editorWidth` gives the current width of the editor in the main window;
    // `mainWindow` owns the edge button and is watched for minimising and
    // moving.
    CatalogController(const DataDir& dataDir, Prompter* prompter, std::function<int()> editorWidth,
                      QWidget* mainWindow, QObject* parent = nullptr);
    ~CatalogController() override;

    bool isLoaded() const override;
    int currentItem() const override;
    int depth(int index) const override;
    QString itemText(int index) const override;
    int parentIndex(int index) const override;

    // Null while the catalog window is closed.
    CatalogWindow* catalogWindow() const { return m_window; }
    EdgeButtonWindow* edgeButton() const { return m_edge; }
    // Null until "回收站" is first shown, and after it was closed.
    RecycleWindow* recycleWindow() const;

public Q_SLOTS:
    // "显示书籍目录": creates the window when it was closed, else restores and
    // activates it; then shows it. The edge button stays as it is.
    void showCatalog();
    // The main window's state after it changed or moved: minimised hides both
    // windows, anything else shows the edge button.
    void mainWindowStateChanged(Qt::WindowStates state);
    // "回收站": the deleted books, volumes and chapters, listed afresh.
    void showRecycleBin();
    // While the page alone fills the screen (专注模式) the edge button and
    // the catalog stay away; afterwards they are back as they were.
    void setKeptAway(bool away);
    bool isKeptAway() const { return m_keptAway; }
    // Destroys the catalog window, the 回收站 window, then the edge button.
    void shutdown();

public:
    // "新建" with a volume (or a chapter of it) selected: a new chapter in
    // that volume, made as "加章" makes it, then selected, so the editor
    // opens it once the document before it went into its own file. False
    // when no volume is selected (or the catalog is closed): nothing done.
    bool addChapterToSelectedVolume();
    // Where the catalog window was at the end of the last run (top-left of
    // its frame, and its size): the window made at start-up goes there, as
    // wide as it was, until it is shown; later ones are placed as usual.
    void restorePlace(const QRect& place);
    // Where the author last saw the catalog window: where it is now while
    // shown, else where it was when last hidden or closed, else the place
    // restored at start. Nothing when it has not been shown at all.
    std::optional<QRect> place() const;
    // Another window (the 大纲视图) changed the books folder: the tree reads
    // it anew, keeping what is open and selected, with `shown` in view.
    void entriesChanged(const QString& shown);
    // Another window moved an entry to `newPath`: whoever holds a document
    // of it follows, as after a rename in the tree, and the tree reads anew.
    void entryMoved(const QString& oldPath, const QString& newPath);

Q_SIGNALS:
    // Emitted right before chapterActivated, so the working chapter can first
    // save a modified document into its own file.
    void aboutToActivateChapter();
    // A chapter was selected: open this file in the editor, without dialogs
    // (a 0-byte chapter opens as an empty document).
    void chapterActivated(const QString& chapterFilePath);
    // An item got a new name; depth 1 book, 2 volume, 3 chapter.
    void itemRenamed(int depth, const QString& newName);
    // The entry (book or volume folder, chapter file) got a new path, or was
    // deleted: whoever holds a document of it follows.
    void entryRenamed(const QString& oldPath, const QString& newPath);
    void entryRemoved(const QString& path);
    // A deleted entry was put back from the trash at `path`.
    void entryReturned(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createCatalogWindow();
    void hideCatalog();
    void edgeClicked();
    void entryRestored(const QString& path);

    BooksFolder m_folder;
    Prompter* m_prompter;
    std::function<int()> m_editorWidth;
    QPointer<QWidget> m_mainWindow;
    CatalogCounters m_counters;
    QPointer<EdgeButtonWindow> m_edge;
    QPointer<CatalogWindow> m_window;
    QPointer<RecycleWindow> m_recycle;
    std::optional<QRect> m_lastPlace;
    // The start-up window keeps the width restored for it at its first show.
    bool m_keepRestoredWidth = false;
    bool m_keptAway = false;
    bool m_catalogWasShown = false;
};

} // namespace yz::catalog
