#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace yz::transfer {

// Where a backup goes: an FTP server (FtpClient) or a WebDAV service
// (WebDavClient). One object serves one transfer on a worker thread; every
// step blocks and checks the cancel flag it was given.
class RemoteStore {
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;
    // Says why a file that has arrived whole as far as the server said is
    // still not the file wanted; empty when it is.
    using Check = std::function<QString(const QString& path)>;

    virtual ~RemoteStore() = default;

    virtual void setProgress(Progress progress) = 0;
    // Logs in (or checks the login) before anything moves.
    virtual bool connect() = 0;
    // What remote paths start with, ending in "/" (may be empty).
    virtual QString serverDirectory() const = 0;
    // Each folder in turn, parents first; a folder that exists already (or
    // cannot be made) is no failure here: the transfer into it says what is wrong.
    virtual bool createDirectories(const QStringList& remotePaths) = 0;
    // Byte for byte; the remote file is replaced.
    virtual bool upload(const QString& localPath, const QString& remotePath) = 0;
    // Into a temporary file beside `localPath`, synced, checked, and renamed
    // over the local file only when it passes.
    virtual bool download(const QString& remotePath, const QString& localPath, const Check& check = {}) = 0;
    virtual void disconnect() = 0;

    // Something the author should know about a transfer that succeeded
    // (an older backup taken because the newest was torn); usually empty.
    virtual QString notice() const { return {}; }

    // What went wrong in the author's words (see TransferFailure).
    virtual QString lastError() const = 0;
    // The library's own text for the last failure, for the log.
    virtual QString lastTechnicalError() const = 0;
    // The last step failed because TLS is required and the server does not offer it.
    virtual bool tlsRefused() const = 0;
};

} // namespace yz::transfer
