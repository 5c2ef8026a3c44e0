#pragma once

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <memory>

namespace yz::ftpd {

// Where an upload's bytes go, with every step of the way checked: each
// write, the sync to disk and the close. A new upload (STOR) goes to a
// temporary file beside the target and replaces it only when all of that
// succeeded, so a full disk or a broken connection never leaves a torn file
// in place of the old one. Appending (APPE) and resuming (REST) continue the
// file in place, as the client asked.
class UploadTarget {
public:
    ~UploadTarget();
    UploadTarget(const UploadTarget&) = delete;
    UploadTarget& operator=(const UploadTarget&) = delete;

    // nullptr and `error` set when the file cannot be opened.
    static std::unique_ptr<UploadTarget> replacing(const QString& path, QString* error);
    static std::unique_ptr<UploadTarget> appending(const QString& path, QString* error);
    // Resuming needs the file to exist and to be at least `offset` long; a
    // refused resume creates nothing.
    static std::unique_ptr<UploadTarget> resuming(const QString& path, qint64 offset, QString* error);

    // The temporary files of new uploads that a killed server left below
    // `root` (".name.upload-XXXXXX") are removed; one that a running server
    // is writing holds a lock and stays. Only a few folder levels are
    // looked at, as deep as uploads go, so a root as large as a home folder
    // does not hold up the start. The count removed.
    static int removeLeftovers(const QString& root);

    bool write(const char* data, qint64 size);
    // Synced, closed and (for a new upload) renamed over the target.
    bool commit();
    // A new upload's temporary file goes; the target stays as it was.
    void discard();
    QString errorString() const { return m_error; }
    // The last failure was for want of space (a full disk, a quota, a size limit).
    bool outOfSpace() const { return m_errno == ENOSPC || m_errno == EDQUOT || m_errno == EFBIG; }

private:
    UploadTarget(int fd, QByteArray path, QByteArray temporary);
    bool fail(const char* step);
    // Removes a temporary that no running server holds.
    static bool removeIfUnheld(const QString& path);

    int m_fd;
    QByteArray m_path;      // the target
    QByteArray m_temporary; // empty when written in place
    QString m_error;
    int m_errno = 0;
    // Offsets from where writing began: what is written, and what the disk was asked to start on.
    qint64 m_written = 0;
    qint64 m_flushedTo = 0;
    static constexpr qint64 FlushStepBytes = 1 << 20;
};

} // namespace yz::ftpd
