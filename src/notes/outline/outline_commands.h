#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QMainWindow;

namespace yz {
class Prompter;
}

namespace yz::notes {

class OutlinePanel;
class OutlineView;

// The menu commands of the outlines and what keeps them in step with the rest
// of the program: the panel `大纲面板` (made hidden at start, docked beside
// the page), the window `大纲视图`, and the outline entries that follow the
// catalog's renames, moves, deletions and restores.
class OutlineCommands : public QObject {
    Q_OBJECT
public:
    struct Host {
        QString booksFolder;
        Prompter* prompter = nullptr;
        QMainWindow* window = nullptr;
        // The book the author is at: the catalog's selection, else the
        // chapter being written.
        std::function<QString()> currentBook;
    };
    explicit OutlineCommands(Host host, QObject* parent = nullptr);
    ~OutlineCommands() override;

    OutlinePanel* panel() const { return m_panel; }
    // Null until first shown, and after it was closed.
    OutlineView* view() const;

    void setPanelShown(bool shown);
    void showView();
    // Before the program ends: what is typed in the panel is written.
    void shutdown();

public Q_SLOTS:
    // The editor holds another document (its chapter file, or none).
    void documentFileChanged(const QString& path);
    // The catalog's edits of the books folder.
    void entryRenamed(const QString& oldPath, const QString& newPath);
    void entryRemoved(const QString& path);
    void entryReturned(const QString& path);

Q_SIGNALS:
    // The 大纲视图 changed the books folder behind the catalog's back: the
    // catalog reads it anew (`shown` is the entry to keep in view).
    void entriesChanged(const QString& shown);
    // A chapter file went into another volume; whoever holds it follows.
    void chapterMoved(const QString& oldPath, const QString& newPath);
    void chapterOpenRequested(const QString& chapterPath);
    // A passing word for the status bar.
    void notice(const QString& text);

private:
    void report(const QString& problem);

    Host m_host;
    OutlinePanel* m_panel;
    QPointer<OutlineView> m_view;
};

} // namespace yz::notes
