/*
 * Writes and reads trash records as lines of text: toBytes emits the group header and two keys,
 * and parse accepts them back among blank lines, comments and other groups.
 */
#include "trash_record.h"

#include <QFile>
#include <QList>

namespace yz {

namespace {
const QByteArray kGroup = QByteArrayLiteral("[Trash Info]");
const QByteArray kPath = QByteArrayLiteral("Path=");
const QByteArray kDate = QByteArrayLiteral("DeletionDate=");
} // namespace

QByteArray TrashRecord::toBytes() const {
    // The path's own bytes are encoded, so a name that is not valid UTF-8
    // comes back exactly as it was.
    return kGroup + '\n' + kPath + QFile::encodeName(path).toPercentEncoding("/") + '\n' + kDate +
           deletedAt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
}

std::optional<TrashRecord> TrashRecord::parse(const QByteArray& bytes) {
    TrashRecord record;
    bool inGroup = false;
    bool sawGroup = false;
    // Lines are trimmed and matched by prefix; only keys inside the [Trash Info] group count, and
    // the first Path and the first valid DeletionDate win over later ones.
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inGroup = line == kGroup;
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        if (line.startsWith(kPath) && record.path.isEmpty())
            record.path = QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(kPath.size())));
        else if (line.startsWith(kDate) && !record.deletedAt.isValid())
            record.deletedAt =
                QDateTime::fromString(QString::fromLatin1(line.mid(kDate.size())), Qt::ISODate);
    }
    // Without the group or a path there is no record; a missing or unreadable date still gives
    // one, with an invalid deletedAt.
    if (!sawGroup || record.path.isEmpty())
        return std::nullopt;
    return record;
}

} // namespace yz
