/*
 * Fetches one address into memory with libcurl, within limits on time, size and redirects. fetch
 * checks the address against the SkinSources rule and sets up an easy handle. Two callbacks then
 * share one Transfer record. onBody appends the body and stops it at the byte cap. onProgress
 * reports bytes and aborts when the shared cancel flag is set. plainWords turns the libcurl code
 * and HTTP status into a short Chinese reason.
 */
#include "http_fetcher.h"

#include "skin_sources.h"

#include <curl/curl.h>
#include <mutex>

namespace yz::appearance {

namespace {

// Per-call state handed to both callbacks through libcurl's user pointers; it lives on fetch's
// stack for the whole transfer.
struct Transfer {
    QByteArray body;
    qint64 maxBytes = 0;
    bool tooLarge = false;
    const std::atomic_bool* cancel = nullptr;
    const HttpFetcher::Progress* progress = nullptr;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const qint64 bytes = qint64(size * count);
    // The check runs before appending, so the body never passes maxBytes even when the server
    // announces no length; with the default 8 MiB cap, a chunk that would bring the body one byte
    // over is refused.
    if (transfer->body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0; // makes libcurl stop with a write error
    }
    transfer->body.append(data, bytes);
    return size * count;
}

int onProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    // A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which plainWords
    // reports as cancelled.
    if (transfer->cancel && transfer->cancel->load())
        return 1;
    if (transfer->progress && *transfer->progress)
        (*transfer->progress)(qint64(received), qint64(total));
    return 0;
}

QString plainWords(CURLcode code, const Transfer& transfer, long status) {
    // tooLarge comes first because a refused chunk surfaces as a write error, which the switch
    // would otherwise report only through its generic default.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return QStringLiteral("文件过大");
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("已取消");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("超时");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接服务器");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("重定向次数过多");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("安全连接失败");
    case CURLE_HTTP_RETURNED_ERROR:
        return QStringLiteral("服务器返回错误 %1").arg(status);
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("地址不受支持");
    default:
        return QStringLiteral("下载失败（%1）").arg(QString::fromUtf8(curl_easy_strerror(code)));
    }
}

} // namespace

void HttpFetcher::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpFetcher::Result HttpFetcher::fetch(const QUrl& url, const Limits& limits, const std::atomic_bool* cancel,
                                       const Progress& progress) {
    Result result;
    // The address check comes before any libcurl set-up, and a refused address reads the same as
    // an unsupported protocol.
    if (!SkinSources::isAllowed(url)) {
        result.error = QStringLiteral("地址不受支持");
        return result;
    }
    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("下载失败");
        return result;
    }
    Transfer transfer;
    transfer.maxBytes = limits.maxBytes;
    transfer.cancel = cancel;
    transfer.progress = &progress;

    // Redirects may lead only where the first address could have gone.
    const char* protocols =
        url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? "http,https" : "https";
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(limits.totalTimeoutMs));
    // A transfer that stays below 1 byte per second for stallSeconds is given up and reported as a
    // timeout.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(limits.stallSeconds));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    // A status of 400 or above becomes CURLE_HTTP_RETURNED_ERROR, so an error page's body is never
    // taken for the picture.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "YanZhou/1.0");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // libcurl's progress callbacks are off by default; without this line the cancel flag would
    // never be read during a transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    // The status is read before cleanup, since the handle is gone afterwards; it stays 0 when no
    // response came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    curl_easy_cleanup(curl);

    if (code == CURLE_OK && !transfer.tooLarge) {
        result.ok = true;
        result.body = std::move(transfer.body);
    } else {
        result.error = plainWords(code, transfer, result.httpStatus);
    }
    return result;
}

} // namespace yz::appearance
