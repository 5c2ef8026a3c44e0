#pragma once

#include <QList>
#include <QWidget>
#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace yz {
class Prompter;
}

namespace yz::catalog {

class BooksFolder;
class CatalogCommands;
class CatalogModel;
class CatalogTreeView;
struct CatalogCounters;

// The window "书籍、卷、章节目录": the catalog tree, the name box and the
// buttons under it, and the hide button over the tree. It owns the tree, so
// closing the window discards it. Buttons only call the editing commands.
class CatalogWindow : public QWidget {
    Q_OBJECT
public:
    CatalogWindow(const BooksFolder& folder, Prompter& prompter, CatalogCounters& counters,
                  QWidget* parent = nullptr);
    ~CatalogWindow() override;

    // Replaces the tree with what the books folder holds now.
    void load();
    // Loads anew after something came back into the books folder behind the
    // tree's back: the open branches and the selection stay (the selection
    // without opening its chapter again), and the branch that holds `shown`
    // opens.
    void reloadShowing(const QString& shown);

    CatalogModel& model() const { return *m_model; }
    CatalogCommands& commands() const { return *m_commands; }

Q_SIGNALS:
    // A chapter was selected; the editor opens this file.
    void chapterSelected(const QString& chapterFilePath);
    void renamed(int depth, const QString& newName);
    // The entry behind an item got a new path, or went to the trash.
    void entryRenamed(const QString& oldPath, const QString& newPath);
    void entryRemoved(const QString& path);
    void hideRequested();
    // The tree's menu item "回收站…".
    void recycleBinRequested();

protected:
    // The controls keep their designed places at the designed width and
    // stretch with the window when it is wider, so nothing is left empty.
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut(int width);
    QPushButton* addButton(const QString& text, const QString& description, const char* name, QRect geometry);
    void selectionChanged(int index);
    void renameCurrent();
    void removeCurrent();

    CatalogModel* m_model;
    std::unique_ptr<CatalogCommands> m_commands;
    const BooksFolder& m_folder;
    CatalogTreeView* m_tree;
    QLineEdit* m_nameBox;
    QToolButton* m_hideButton;
    QList<QPushButton*> m_rowButtons; // 加书 … 删除, left to right
    QPushButton* m_renameButton = nullptr;
    QWidget* m_numberLabel = nullptr;
    QWidget* m_numberBox = nullptr;
    bool m_keepingSelection = false;
};

} // namespace yz::catalog
