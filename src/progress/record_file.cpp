/*
 * Returns true without calling `parse` when the file is absent or empty. Read failures keep the
 * message from `AtomicFile`, and rejected bytes set `notOurs`.
 */
#include "record_file.h"

#include "platform/atomic_file.h"

#include <QFileInfo>

namespace yz::progress {

bool loadRecordFile(const QString& path, const std::function<bool(const QByteArray&)>& parse,
                    const QString& notOurs, QString* error) {
    if (!QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    if (!AtomicFile::read(path, &bytes, error))
        return false;
    if (bytes.isEmpty() || parse(bytes))
        return true;
    if (error)
        *error = notOurs;
    return false;
}

} // namespace yz::progress
