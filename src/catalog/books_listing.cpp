/*
 * Counts tree items, one per book, volume and chapter: a book with one three-chapter volume gives
 * 5.
 */
#include "books_listing.h"

namespace yz::catalog {

qsizetype BooksListing::itemCount() const {
    qsizetype count = books.size();
    for (const Book& book : books) {
        count += book.volumes.size();
        for (const Volume& volume : book.volumes)
            count += volume.chapters.size();
    }
    return count;
}

} // namespace yz::catalog
