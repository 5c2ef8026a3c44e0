#pragma once

#include "catalog/deleted_entries.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace yz {
class Prompter;
}

namespace yz::catalog {

class BooksFolder;

// Putting a deleted book, volume or chapter back where it was, and deleting
// one for good. Every question goes through the prompter; an answer of
// "cancel" leaves the books folder and the trash as they were.
class RecycleRestore {
public:
    struct Outcome {
        bool restored = false;
        QString path;    // where it is now
        QString message; // what happened, for the author
    };
    // Where an entry of unknown place goes: the catalog's selection, else
    // the first book (and its first volume).
    struct Hint {
        QString book;
        QString volume;
    };

    RecycleRestore(const BooksFolder& folder, Prompter& prompter);

    // `all` is the whole listing: a parent folder that was deleted too is
    // offered back from it.
    Outcome restore(const DeletedEntry& entry, const QList<DeletedEntry>& all, const Hint& hint = {});
    // Asks first, with "否" as the default; true when it is gone.
    bool discard(const DeletedEntry& entry);
    // Every path put back since the last call, also a parent folder brought
    // back on the way to a restore the author then cancelled.
    QStringList takeReturned() { return std::exchange(m_returned, {}); }

private:
    bool choosePlace(DeletedEntry& entry, const Hint& hint);
    bool ensureFolder(DeletedEntry::Kind kind, const QString& book, const QString& volume,
                      const QList<DeletedEntry>& all, QStringList& notes);
    QString parentFolder(const DeletedEntry& entry) const;
    void keepInOrder(const QString& folder, const QString& name, QStringList& notes) const;

    const BooksFolder& m_folder;
    Prompter& m_prompter;
    QStringList m_returned;
};

} // namespace yz::catalog
