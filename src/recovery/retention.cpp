/*
 * Reads and writes the keep setting as a single number in a data-folder file, and deletes the
 * time-stamped copies beyond it. excess walks the backup listing, counting copies per kind and
 * chapter, and prune removes what excess returns.
 */
#include "retention.h"

#include "backup_listing.h"

#include "platform/atomic_file.h"
#include "platform/data_dir.h"

#include <QFile>
#include <QHash>

namespace yz::recovery {

Retention::Retention(const DataDir& dir)
    : m_path(dir.inData(QStringLiteral("备份保留.ini"))), m_backups(dir.backups()) {}

int Retention::keep() const {
    QByteArray bytes;
    // A missing or unreadable file means the default 0, which keeps everything; so does text that
    // is not a positive number.
    if (!AtomicFile::read(m_path, &bytes))
        return 0;
    bool ok = false;
    const int n = bytes.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

bool Retention::setKeep(int keep, QString* error) {
    // A negative value is stored as 0.
    return AtomicFile::write(m_path, QByteArray::number(std::max(keep, 0)), error);
}

int Retention::prune() const {
    return prune(m_backups, keep());
}

int Retention::prune(const QString& backupFolder, int keep) {
    int removed = 0;
    for (const QString& path : excess(backupFolder, keep))
        if (QFile::remove(path))
            ++removed;
    return removed;
}

QStringList Retention::excess(const QString& backupFolder, int keep) {
    QStringList out;
    // 0 or less keeps everything, so nothing is listed.
    if (keep <= 0)
        return out;
    // The listing is newest first, so within each chapter and kind every copy
    // after the first `keep` goes.
    QHash<QString, int> seen;
    for (const BackupCopy& copy : BackupListing::list(backupFolder)) {
        if (!isPrunable(copy.kind))
            continue;
        const QString key = QString::number(int(copy.kind)) + QLatin1Char('/') + copy.chapter;
        // With keep 2 and four 定时 copies of one chapter, the third and fourth newest are returned.
        if (++seen[key] > keep)
            out.append(copy.path);
    }
    return out;
}

} // namespace yz::recovery
