#pragma once

#include <QString>

namespace yz {
class Prompter;
}

namespace yz::catalog {

class BooksFolder;
class CatalogModel;
struct CatalogCounters;

// The catalog's editing commands on the current item: each one changes the
// books folder and the tree together, so the tree keeps naming what is on
// disk. A command the disk refuses tells the author why and leaves the tree
// as it was.
class CatalogCommands {
public:
    CatalogCommands(CatalogModel& model, const BooksFolder& folder, Prompter& prompter,
                    CatalogCounters& counters);

    // The folder of a book or volume, the file of a chapter; empty for no item.
    QString pathOf(int index) const;

    void addBook();
    void addVolume();
    // The index of the new chapter, -1 when none was made.
    int addChapter();
    // Gives the current item (and its folder or file) the name; true when the
    // item carries that name afterwards.
    bool rename(const QString& name);
    // Sends the current item to the system trash; a book or volume that holds
    // chapters, or a chapter with text, only after the author confirms. True
    // when it is gone.
    bool remove();
    // "上移" with -1, "下移" with +1.
    void move(int step);

private:
    // A free name for a new entry under `parent` (-1 for a book): the counter
    // goes on until neither the disk nor the tree has the name.
    QString freeName(int parent, int& counter, const QString& prefix, const QString& suffix) const;
    QString pathOfChild(int parent, const QString& name) const;
    // The folder of a book or volume (the books folder for -1).
    QString folderOf(int index) const;
    // Writes the order of `parent`'s children to its folder when the author's
    // order is kept there already or differs from the natural one, so it is
    // the same after a restart.
    void keepOrder(int parent) const;
    bool confirmRemoval(int index) const;

    CatalogModel& m_model;
    const BooksFolder& m_folder;
    Prompter& m_prompter;
    CatalogCounters& m_counters;
};

} // namespace yz::catalog
