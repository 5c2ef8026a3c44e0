#pragma once

#include "catalog/books_listing.h"

#include <QString>

namespace yz::catalog {

// The extension of a chapter file, which the catalog shows without it.
inline const QString kChapterSuffix = QStringLiteral(".ewd");

// The books folder on disk, without any widget: what it holds, the paths of
// its books, volumes and chapters (built from their names only), and the disk
// side of every catalog edit. Every name handed in has been checked by
// EntryName first; no path here ever leaves the books folder.
class BooksFolder {
public:
    explicit BooksFolder(QString root);

    QString root() const { return m_root; }
    QString bookPath(const QString& book) const;
    QString volumePath(const QString& book, const QString& volume) const;
    QString chapterPath(const QString& book, const QString& volume, const QString& chapter) const;

    // Reads the three levels. Folders and files the catalog does not show are
    // skipped silently, and so is anything that cannot be listed; symbolic
    // links are never followed, so nothing outside the folder is shown. Each
    // folder's entries come in its kept order (FolderOrder), else naturally.
    BooksListing list() const;

    // True when anything, even a dangling link, has this path.
    static bool occupied(const QString& path);

    // Disk edits. Each returns false with a reason in `error` when the disk did
    // not change as asked.
    bool createFolder(const QString& path, QString* error) const;
    bool createChapterFile(const QString& path, QString* error) const;
    bool rename(const QString& from, const QString& to, QString* error) const;
    // Moves a folder (with everything in it) or a chapter file to the
    // system's trash; where that cannot take it, into the data folder's own
    // 回收站 beside the books folder (`recycledInto` then says where). It is
    // never deleted for good.
    bool remove(const QString& path, QString* error, QString* recycledInto = nullptr) const;
    // The data folder's own trash: 回收站 beside the books folder.
    QString recycleBin() const;

private:
    QString m_root;
};

} // namespace yz::catalog
