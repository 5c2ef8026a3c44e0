#pragma once

#include "ftp_endpoint.h"
#include "remote_store.h"

#include <QByteArray>
#include <atomic>

typedef void CURL;

namespace yz::transfer {

// A WebDAV service (坚果云, Nextcloud …) as a backup target, through libcurl:
// HTTPS with the certificate checked (plain HTTP to this machine only), the
// account's folders made with MKCOL, and an upload replacing the old archive
// in one step: it is sent under a temporary name and MOVEd over the old one.
class WebDavClient : public RemoteStore {
public:
    explicit WebDavClient(FtpEndpoint endpoint, const std::atomic<bool>* cancel = nullptr);
    ~WebDavClient() override;
    WebDavClient(const WebDavClient&) = delete;
    WebDavClient& operator=(const WebDavClient&) = delete;

    void setProgress(Progress progress) override { m_progress = std::move(progress); }
    bool connect() override;
    QString serverDirectory() const override { return {}; }
    bool createDirectories(const QStringList& remotePaths) override;
    bool upload(const QString& localPath, const QString& remotePath) override;
    bool download(const QString& remotePath, const QString& localPath, const Check& check = {}) override;
    void disconnect() override;

    QString lastError() const override { return m_lastError; }
    QString lastTechnicalError() const override { return m_technicalError; }
    bool tlsRefused() const override { return m_tlsRefused; }

    // Whether a service address may be used: HTTPS, or HTTP to this machine.
    static bool isAcceptableUrl(const QString& url);

private:
    QByteArray urlFor(const QString& remotePath) const;
    void prepare(const QByteArray& url, const char* method);
    // The HTTP status, 0 when the request did not complete.
    long perform(int step);
    bool fail(int step, long status);
    static int onProgress(void* self, qint64 downTotal, qint64 downNow, qint64 upTotal, qint64 upNow);

    FtpEndpoint m_endpoint;
    const std::atomic<bool>* m_cancel;
    Progress m_progress;
    CURL* m_curl = nullptr;
    QString m_lastError;
    QString m_technicalError;
    bool m_tlsRefused = false;
    char m_errorBuffer[256] = {};
};

} // namespace yz::transfer
