#pragma once

#include <QString>

namespace yz::notes {

// Keeps the outline entries in step with what the catalog does to the books
// folder, as the catalog keeps its order file: a renamed or moved chapter (or
// volume) takes its entry along, a deleted one leaves its entry kept aside in
// its folder's outline file, and one put back from the trash under its old
// name takes it up again. A book or volume carries its own outline file
// inside its folder, so renaming or moving it needs nothing more. Each call
// returns what went wrong, for the author; empty when all is well.
class OutlineFollower {
public:
    explicit OutlineFollower(QString booksFolder);

    QString renamed(const QString& oldPath, const QString& newPath) const;
    QString removed(const QString& path) const;
    QString returned(const QString& path) const;

private:
    QString m_books;
};

} // namespace yz::notes
