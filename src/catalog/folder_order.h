#pragma once

#include <QString>
#include <QStringList>

namespace yz::catalog {

// The order in which the catalog shows the entries of one folder of the books
// folder. By default names sort naturally: numbers inside them count by value
// (第2章 before 第10章, 第九章 before 第十章). An order the author made with
// "上移"/"下移" is kept in a small file inside that folder, which the catalog
// never shows as an entry; the files themselves stay where they are.
class FolderOrder {
public:
    // The order file's name inside each folder.
    static QString fileName();

    // Natural order; names equal by value fall back to code-point order, so
    // the order is total and the same on every machine.
    static bool naturalLess(const QString& a, const QString& b);
    static void sortNaturally(QStringList& names);

    // The order kept for `folder`; empty when there is none, or when the file
    // cannot be read or is damaged (then the natural order stands).
    static QStringList read(const QString& folder);
    static bool exists(const QString& folder);
    // `names` (naturally sorted) with the kept ones first, in the kept order,
    // and any others (made outside the program) after them.
    static QStringList arrange(const QStringList& names, const QStringList& kept);
    // Keeps `names` as the order of `folder`, written atomically. Names that
    // a line cannot hold are left out; they fall back to the natural order.
    static bool write(const QString& folder, const QStringList& names, QString* error = nullptr);
};

} // namespace yz::catalog
