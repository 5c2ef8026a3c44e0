#pragma once

#include <QList>
#include <QString>

namespace yz::publish {

// The chapters of a book, or of one of its volumes, in the catalog's own
// order (the catalog's listing decides it; nothing is sorted here).
struct BookOutline {
    struct Chapter {
        QString volume;
        QString name; // the chapter's name, its title in an export
        QString path; // its .ewd file
        // "书/卷/章": the name the writing history uses.
        QString key() const;
        QString book;
    };
    QString book;
    QString volume; // empty: the whole book
    QList<Chapter> chapters;
    bool found = false; // the book (and volume) is in the catalog

    // `volume` empty for the whole book.
    static BookOutline of(const QString& booksFolder, const QString& book, const QString& volume = {});
    // The books the catalog shows, in its order.
    static QStringList books(const QString& booksFolder);
    static QStringList volumes(const QString& booksFolder, const QString& book);
};

} // namespace yz::publish
