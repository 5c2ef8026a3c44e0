#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>
#include <functional>

namespace yz::transfer {

// A download on its way to replacing a local file: written to a temporary
// file beside it (held, so a later download's clean-up leaves it alone),
// then synced to disk, checked, and renamed over the target; until then the
// old file stays as it was. Writes are gathered into large blocks.
class VerifiedDownload {
public:
    explicit VerifiedDownload(const QString& target);

    // False with errorString() when the temporary file cannot be made.
    bool open();
    // A short count is a failure (libcurl then ends the transfer).
    bool append(const char* data, qint64 size);
    // Empty when the file passed `check` and replaced the target; else why not
    // (`localFault` tells a disk failure from a failed check).
    QString commit(const std::function<QString(const QString& path)>& check, bool* localFault);
    QString errorString() const { return m_file.errorString(); }

private:
    bool flushBlock();

    QString m_target;
    QTemporaryFile m_file;
    QByteArray m_block;
};

} // namespace yz::transfer
