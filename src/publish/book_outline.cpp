/*
 * Reads the books folder's catalog listing and turns it into plain lists. of builds the chapter
 * outline of one book or volume, giving each chapter's file path; books and volumes return names
 * only. Each call lists the folder afresh, and nothing is kept between calls.
 */
#include "book_outline.h"

#include "catalog/books_folder.h"

namespace yz::publish {

QString BookOutline::Chapter::key() const {
    return book + QLatin1Char('/') + volume + QLatin1Char('/') + name;
}

BookOutline BookOutline::of(const QString& booksFolder, const QString& book, const QString& volume) {
    BookOutline out;
    out.book = book;
    out.volume = volume;
    const catalog::BooksFolder folder(booksFolder);
    const catalog::BooksListing listing = folder.list();
    for (const catalog::BooksListing::Book& b : listing.books) {
        if (b.name != book)
            continue;
        // With no volume asked for, the book alone counts as found, even if it has no volumes;
        // when a volume is named, found becomes true only when a volume of that name matches.
        out.found = volume.isEmpty();
        for (const catalog::BooksListing::Volume& v : b.volumes) {
            if (!volume.isEmpty() && v.name != volume)
                continue;
            out.found = true;
            for (const QString& chapter : v.chapters)
                out.chapters.append({v.name, chapter, folder.chapterPath(b.name, v.name, chapter), b.name});
        }
        // Only the first book of that name is used.
        break;
    }
    return out;
}

QStringList BookOutline::books(const QString& booksFolder) {
    QStringList out;
    for (const catalog::BooksListing::Book& b : catalog::BooksFolder(booksFolder).list().books)
        out << b.name;
    return out;
}

QStringList BookOutline::volumes(const QString& booksFolder, const QString& book) {
    QStringList out;
    for (const catalog::BooksListing::Book& b : catalog::BooksFolder(booksFolder).list().books) {
        if (b.name == book) {
            for (const catalog::BooksListing::Volume& v : b.volumes)
                out << v.name;
        }
    }
    return out;
}

} // namespace yz::publish
