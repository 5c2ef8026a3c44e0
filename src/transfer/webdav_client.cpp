/*
 * Implements the remote store over one libcurl easy handle that speaks WebDAV. Every request
 * starts with prepare(), which resets the handle and sets the shared options, and goes through
 * perform(), which returns the HTTP status, or 0 after recording why the request did not complete.
 * fail() turns a non-2xx status into the author-facing and technical messages, and always returns
 * false, so `success(s) || fail(step, s)` yields the final result. connect() checks the login with
 * a PROPFIND, upload() sends to a temporary name and MOVEs it into place, and download() writes
 * through VerifiedDownload. The handle is created in the constructor and freed by disconnect() or
 * the destructor.
 */
#include "webdav_client.h"

#include "curl_io.h"
#include "transfer_failure.h"
#include "verified_download.h"

#include <QFile>
#include <QHostAddress>
#include <QUrl>
#include <curl/curl.h>

namespace yz::transfer {

namespace {

using curl_io::discard;
using curl_io::readFromFile;
using curl_io::writeToDownload;

// Any 2xx counts, so 201 Created and 204 No Content from PUT, MKCOL or MOVE are successes.
bool success(long status) {
    return status >= 200 && status < 300;
}

} // namespace

WebDavClient::WebDavClient(FtpEndpoint endpoint, const std::atomic<bool>* cancel)
    : m_endpoint(std::move(endpoint)), m_cancel(cancel), m_curl(curl_easy_init()) {}

WebDavClient::~WebDavClient() {
    disconnect();
}

bool WebDavClient::isAcceptableUrl(const QString& url) {
    // Credentials must not sit in the address (they go through libcurl options), and a query or
    // fragment is refused as well.
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty() || !parsed.userInfo().isEmpty() || parsed.hasQuery() ||
        parsed.hasFragment())
        return false;
    if (parsed.scheme() == QLatin1String("https"))
        return true;
    // Plain HTTP would send the password in the clear: this machine only.
    return parsed.scheme() == QLatin1String("http") && QHostAddress(parsed.host()).isLoopback();
}

QByteArray WebDavClient::urlFor(const QString& remotePath) const {
    QByteArray base = QUrl(m_endpoint.webdavUrl.trimmed()).toEncoded();
    if (!base.endsWith('/'))
        base += '/';
    QString path = remotePath;
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return base + QUrl::toPercentEncoding(path, "/");
}

void WebDavClient::prepare(const QByteArray& url, const char* method) {
    // Options set by the previous request, such as upload mode, headers or the write target, would
    // otherwise carry over.
    curl_easy_reset(m_curl);
    m_errorBuffer[0] = 0;
    const QByteArray user = m_endpoint.user.toUtf8();
    // libcurl copies string options, so these local byte arrays may go out of scope when prepare()
    // returns.
    const QByteArray password = m_endpoint.password.toUtf8();
    curl_easy_setopt(m_curl, CURLOPT_URL, url.constData());
    // Redirects are not followed, so a 3xx answer comes back as its status, which lies outside 2xx
    // and counts as a failure.
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(m_curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    // Without this, libcurl's timeouts use signals, which do not mix with the worker thread.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_endpoint.connectTimeoutSeconds));
    // Less than 1 byte per second for the stall timeout aborts the request, which catches a server
    // that goes silent.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_endpoint.stallTimeoutSeconds));
    if (!m_endpoint.caFile.isEmpty()) {
        // Trusted beside the system's certificates; the peer is still verified.
        const QByteArray caFile = QFile::encodeName(m_endpoint.caFile);
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, caFile.constData());
    }
    curl_easy_setopt(m_curl, CURLOPT_BUFFERSIZE, 512L * 1024L);
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &WebDavClient::onProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    // Without a write function, libcurl sends response bodies to stdout; download() replaces this
    // one.
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &discard);
}

int WebDavClient::onProgress(void* self, qint64 downTotal, qint64 downNow, qint64 upTotal, qint64 upNow) {
    auto* client = static_cast<WebDavClient*>(self);
    // A non-zero return makes libcurl abort the request with CURLE_ABORTED_BY_CALLBACK, so a
    // cancel takes effect at the next progress call.
    if (client->m_cancel && client->m_cancel->load())
        return 1;
    if (client->m_progress) {
        // During a PUT the upload total is known and is reported. Otherwise download figures are
        // reported once any are known; the total is 0 when the server sent no length.
        if (upTotal > 0)
            client->m_progress(upNow, upTotal);
        else if (downTotal > 0 || downNow > 0)
            client->m_progress(downNow, downTotal);
    }
    return 0;
}

long WebDavClient::perform(int step) {
    // Reached after disconnect() or when curl_easy_init failed.
    if (!m_curl) {
        m_lastError = QStringLiteral("无法建立网络连接");
        return 0;
    }
    const CURLcode code = curl_easy_perform(m_curl);
    if (code != CURLE_OK) {
        // libcurl's general message, followed by the detail from the error buffer when it holds
        // any.
        m_technicalError =
            QString::fromUtf8(curl_easy_strerror(code)) +
            (m_errorBuffer[0] ? QStringLiteral("：") + QString::fromUtf8(m_errorBuffer) : QString());
        m_lastError = TransferFailure::reason(static_cast<TransferFailure::Step>(step), code, 0);
        return 0;
    }
    long status = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

bool WebDavClient::fail(int step, long status) {
    // A status of 0 keeps the messages perform() already wrote.
    if (status != 0) { // else perform() has said why
        m_technicalError = QStringLiteral("HTTP %1").arg(status);
        m_lastError = TransferFailure::httpReason(static_cast<TransferFailure::Step>(step), status);
    }
    return false;
}

bool WebDavClient::connect() {
    if (!isAcceptableUrl(m_endpoint.webdavUrl)) {
        m_lastError = QStringLiteral("WebDAV地址必须以 https:// 开头（本机测试可用 http://127.0.0.1）。");
        m_technicalError = m_lastError;
        return false;
    }
    // The service's own folder, looked at without its contents: the login is checked here.
    prepare(urlFor(QString()), "PROPFIND");
    // Depth 0 asks for the folder itself and not its listing, which keeps the login check small.
    curl_slist* headers = curl_slist_append(nullptr, "Depth: 0");
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);
    const long status = perform(int(TransferFailure::Step::Connect));
    // The header list is detached from the handle before it is freed, so the handle never points
    // at freed memory.
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return success(status) || fail(int(TransferFailure::Step::Connect), status);
}

bool WebDavClient::createDirectories(const QStringList& remotePaths) {
    bool all = true;
    for (const QString& path : remotePaths) {
        // The trailing slash names a collection. Every folder is tried even after one fails, and
        // 405 is accepted.
        prepare(urlFor(path + QLatin1Char('/')), "MKCOL");
        const long status = perform(int(TransferFailure::Step::Upload));
        // 405: the folder exists already.
        all = all && (success(status) || status == 405);
    }
    return all;
}

bool WebDavClient::upload(const QString& localPath, const QString& remotePath) {
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        // A local file that cannot be opened is reported as a read error of the upload step.
        m_lastError = TransferFailure::reason(TransferFailure::Step::Upload, CURLE_READ_ERROR, 0);
        m_technicalError = file.errorString();
        return false;
    }
    // Sent under a name of its own, then moved over the old archive in one
    // step: a broken upload never replaces a whole backup with a piece. The
    // name is the same every time, so what a cut upload (which could not
    // clean up after itself) left there is replaced by the next upload
    // instead of staying on the service for ever.
    const QString temporary = remotePath + QStringLiteral(".uploading");
    prepare(urlFor(temporary), "PUT");
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &readFromFile);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &file);
    // The size is declared up front, so the PUT carries a Content-Length.
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    const long sent = perform(int(TransferFailure::Step::Upload));
    bool done = success(sent);
    if (done) {
        prepare(urlFor(temporary), "MOVE");
        const QByteArray destination = "Destination: " + urlFor(remotePath);
        curl_slist* headers = curl_slist_append(nullptr, destination.constData());
        // "Overwrite: T" lets the MOVE replace an archive already at the destination.
        headers = curl_slist_append(headers, "Overwrite: T");
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);
        const long moved = perform(int(TransferFailure::Step::Upload));
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
        done = success(moved) || fail(int(TransferFailure::Step::Upload), moved);
    } else {
        fail(int(TransferFailure::Step::Upload), sent);
    }
    if (!done) {
        // What may have arrived under the temporary name goes; the reason stays the upload's.
        const QString error = m_lastError;
        const QString technical = m_technicalError;
        prepare(urlFor(temporary), "DELETE");
        perform(int(TransferFailure::Step::Upload));
        m_lastError = error;
        m_technicalError = technical;
    }
    return done;
}

bool WebDavClient::download(const QString& remotePath, const QString& localPath, const Check& check) {
    VerifiedDownload file(localPath);
    if (!file.open()) {
        m_lastError = TransferFailure::reason(TransferFailure::Step::Download, CURLE_WRITE_ERROR, 0);
        m_technicalError = file.errorString();
        return false;
    }
    prepare(urlFor(remotePath), "GET");
    // Clearing the custom method lets libcurl send its own GET.
    curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &writeToDownload);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &file);
    // A body shorter than its announced length fails in libcurl (a cut connection).
    const long status = perform(int(TransferFailure::Step::Download));
    // A cancel that arrives after the body has finished still fails here. The temporary file is
    // then never committed, and the old local file is left as it was.
    if (!success(status) || (m_cancel && m_cancel->load()))
        return fail(int(TransferFailure::Step::Download), status);
    return curl_io::commitDownload(file, check, &m_technicalError, &m_lastError);
}

void WebDavClient::disconnect() {
    // Nulling the handle makes a second call, such as the one from the destructor, do nothing.
    if (m_curl) {
        curl_easy_cleanup(m_curl);
        m_curl = nullptr;
    }
}

} // namespace yz::transfer
