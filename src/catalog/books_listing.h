#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace yz::catalog {

// What the books folder holds, as the catalog shows it: books, their volumes
// and each volume's chapter names (without ".ewd"), in listing order.
struct BooksListing {
    struct Volume {
        QString name;
        QStringList chapters;
    };
    struct Book {
        QString name;
        QList<Volume> volumes;
    };
    QList<Book> books;

    qsizetype itemCount() const;
};

} // namespace yz::catalog
