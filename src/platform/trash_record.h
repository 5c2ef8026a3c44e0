#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace yz {

// Where a deleted entry came from and when, in the shape of a desktop trash's
// .trashinfo file: "[Trash Info]", then Path= (percent-encoded bytes of the
// path) and DeletionDate= (local time, yyyy-MM-ddThh:mm:ss). The same shape
// serves the system trash, which the desktop writes, and the program's own
// 回收站, whose records the program writes.
struct TrashRecord {
    // Absolute, or relative to the folder that holds the trash folder (as a
    // trash at the top of a disk keeps it, and as our own 回收站 does, so a
    // data folder moved with the program still knows its places).
    QString path;
    QDateTime deletedAt;

    QByteArray toBytes() const;
    // nullopt for anything that is not a record with a path.
    static std::optional<TrashRecord> parse(const QByteArray& bytes);
};

} // namespace yz
