#pragma once

#include "ftp_endpoint.h"
#include "remote_store.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

typedef void CURL;
typedef void CURLM;

class QFile;

namespace yz::transfer {

// One FTP session for one transfer: a libcurl easy handle of its own, so one
// transfer never closes another's connection. Blocking; meant for a worker
// thread. Every step checks the cancel flag through libcurl's progress
// callback.
class FtpClient : public RemoteStore {
public:
    explicit FtpClient(FtpEndpoint endpoint, const std::atomic<bool>* cancel = nullptr);
    ~FtpClient() override;
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    void setProgress(Progress progress) override { m_progress = std::move(progress); }

    // Logs in and asks for the server directory (PWD).
    bool connect() override;
    // The server directory as the server reported it after the login, ending in "/".
    QString serverDirectory() const override { return m_serverDirectory; }
    // Asks for each folder in turn, parents first; a folder that exists
    // already (or cannot be made) is no failure here: the transfer into it
    // says what is wrong.
    bool createDirectories(const QStringList& remotePaths) override;
    // Byte for byte; the remote file is replaced only once the new one is
    // whole on the server. A server that does not rename keeps two copies
    // (the newest and the one before, see newestOf()).
    bool upload(const QString& localPath, const QString& remotePath) override;
    // Byte for byte into a temporary file beside `localPath`, which is synced
    // to disk, checked, and replaces the local file only when it passes. The
    // newest whole backup is taken; when it fails the check, the one before.
    bool download(const QString& remotePath, const QString& localPath, const Check& check = {}) override;
    QString notice() const override { return m_notice; }
    void disconnect() override;

    bool cancelled() const { return m_cancel && m_cancel->load(); }
    // What went wrong in the author's words (see TransferFailure).
    QString lastError() const override { return m_lastError; }
    // libcurl's text for the last failure, for the log.
    QString lastTechnicalError() const override { return m_technicalError; }
    // The last step failed because TLS is required and the server does not offer it.
    bool tlsRefused() const override { return m_tlsRefused; }
    // The login went over TLS (and so do the transfers).
    bool encrypted() const { return m_encrypted; }

private:
    void prepare(const QString& remotePath);
    // `step` is a TransferFailure::Step, naming the failure.
    bool perform(int step);
    // FTP commands on the live connection, nothing transferred; a command
    // that starts with "*" may fail without failing the rest.
    bool runCommands(const QList<QByteArray>& commands);
    bool send(QFile& file, const QString& remotePath);
    bool uploadWithoutRenaming(QFile& file, const QString& remotePath, const QString& partial);
    bool downloadOne(const QString& remotePath, const QString& localPath, const Check& check);
    // The few bytes of a marker file.
    bool readSmallFile(const QString& remotePath, QByteArray* bytes);
    bool writeSmallFile(const QString& remotePath, const QByteArray& bytes);
    // False only when the folder's list of names has been read and it is not there.
    bool mayExist(const QString& remotePath);
    // Which of the backup's two names holds the newest whole backup: the one
    // the marker beside them names, else the backup's own.
    QString newestOf(const QString& remotePath);
    QByteArray urlFor(const QString& remotePath) const;
    static int onProgress(void* self, qint64 downTotal, qint64 downNow, qint64 upTotal, qint64 upNow);

    FtpEndpoint m_endpoint;
    const std::atomic<bool>* m_cancel;
    Progress m_progress;
    CURL* m_curl = nullptr;
    CURLM* m_multi = nullptr; // holds the live connection between the steps
    QString m_serverDirectory;
    QString m_lastError;
    QString m_technicalError;
    bool m_tlsRefused = false;
    bool m_encrypted = false;
    int m_lastCurlCode = 0;
    QString m_notice;
    char m_errorBuffer[256] = {};
};

} // namespace yz::transfer
