#include "ftp_client.h"

#include "curl_io.h"
#include "transfer_failure.h"
#include "verified_download.h"

#include <QFile>
#include <QHostAddress>
#include <QUrl>
#include <cstring>
#include <curl/curl.h>

namespace yz::transfer {

namespace {

using curl_io::discard;
using curl_io::readFromFile;
using curl_io::writeToDownload;

size_t noteTlsReply(char* line, size_t size, size_t count, void* encrypted) {
    if (size * count >= 4 && std::memcmp(line, "234 ", 4) == 0)
        *static_cast<bool*>(encrypted) = true;
    return size * count;
}

} // namespace

FtpClient::FtpClient(FtpEndpoint endpoint, const std::atomic<bool>* cancel)
    : m_endpoint(std::move(endpoint)), m_cancel(cancel), m_curl(curl_easy_init()),
      m_multi(curl_multi_init()) {}

FtpClient::~FtpClient() {
    disconnect();
}

QByteArray FtpClient::urlFor(const QString& remotePath) const {
    // An IPv6 address goes in brackets, a host name in its ASCII form; a
    // text that is neither gives no host, and libcurl refuses the URL.
    const QHostAddress address(m_endpoint.host);
    const QByteArray host = address.protocol() == QAbstractSocket::IPv6Protocol
                                ? '[' + address.toString().toLatin1() + ']'
                                : QUrl::toAce(m_endpoint.host, QUrl::AceTransitionalProcessing);
    QByteArray url = "ftp://" + host + ':' + QByteArray::number(m_endpoint.port) + '/';
    QString path = remotePath;
    if (path.startsWith(QLatin1Char('/'))) {
        // An absolute path: libcurl sends "%2F" as the leading "/".
        url += "%2F";
        path.remove(0, 1);
    }
    return url + QUrl::toPercentEncoding(path, "/");
}

void FtpClient::prepare(const QString& remotePath) {
    // Reset keeps the live connection, so every step after the login reuses it.
    curl_easy_reset(m_curl);
    m_errorBuffer[0] = 0;
    const QByteArray url = urlFor(remotePath);
    const QByteArray user = m_endpoint.user.toUtf8();
    const QByteArray password = m_endpoint.password.toUtf8();
    curl_easy_setopt(m_curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_endpoint.connectTimeoutSeconds));
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>(m_endpoint.stallTimeoutSeconds));
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_endpoint.stallTimeoutSeconds));
    curl_easy_setopt(m_curl, CURLOPT_ACCEPTTIMEOUT_MS,
                     static_cast<long>(m_endpoint.connectTimeoutSeconds) * 1000L);
    curl_easy_setopt(m_curl, CURLOPT_USE_SSL, m_endpoint.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY);
    if (!m_endpoint.caFile.isEmpty()) {
        // Trusted beside the system's certificates; the peer is still verified.
        const QByteArray caFile = QFile::encodeName(m_endpoint.caFile);
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, caFile.constData());
    }
    // Paths are sent whole, as the server directory plus the relative part.
    curl_easy_setopt(m_curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    // Active: EPRT, then PORT. Over TLS the data connections go passive:
    // the libcurl of Debian 12 (7.88) makes an active data connection
    // without its TLS handshake, which every TLS server refuses.
    if (!m_endpoint.passive && !m_encrypted)
        curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, 0L);
    // Large blocks: an archive of hundreds of megabytes moves in far fewer
    // system calls than with libcurl's 16 KB default.
    curl_easy_setopt(m_curl, CURLOPT_BUFFERSIZE, 512L * 1024L);
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &FtpClient::onProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &discard);
}

int FtpClient::onProgress(void* self, qint64 downTotal, qint64 downNow, qint64 upTotal, qint64 upNow) {
    auto* client = static_cast<FtpClient*>(self);
    if (client->cancelled())
        return 1;
    if (client->m_progress) {
        if (upTotal > 0)
            client->m_progress(upNow, upTotal);
        else if (downTotal > 0 || downNow > 0)
            client->m_progress(downNow, downTotal);
    }
    return 0;
}

bool FtpClient::perform(int step) {
    if (!m_curl || !m_multi) {
        m_lastError = QStringLiteral("无法建立网络连接");
        return false;
    }
    // Our own loop over a multi handle rather than curl_easy_perform: the
    // libcurl of Debian 12 may wait a whole second before it opens a
    // passive data connection, as it then has no socket to wait on; a short
    // cap on every wait turns that into a few milliseconds.
    CURLcode code = CURLE_OK;
    if (curl_multi_add_handle(m_multi, m_curl) != CURLM_OK) {
        code = CURLE_FAILED_INIT;
    } else {
        int running = 1;
        while (running) {
            if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
                code = CURLE_FAILED_INIT;
                break;
            }
            if (running)
                curl_multi_poll(m_multi, nullptr, 0, 20, nullptr);
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_curl)
                code = message->data.result;
        }
        // The connection stays in the multi handle's cache for the next step.
        curl_multi_remove_handle(m_multi, m_curl);
    }
    // Only with TLS required: the server offered none.
    m_tlsRefused = code == CURLE_USE_SSL_FAILED;
    m_lastCurlCode = int(code);
    if (code == CURLE_OK)
        return true;
    long reply = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &reply);
    m_technicalError =
        QString::fromUtf8(curl_easy_strerror(code)) +
        (m_errorBuffer[0] ? QStringLiteral("：") + QString::fromUtf8(m_errorBuffer) : QString());
    m_lastError = TransferFailure::reason(static_cast<TransferFailure::Step>(step), code, reply);
    return false;
}

bool FtpClient::connect() {
    if (m_endpoint.host.isEmpty() || !m_curl) {
        m_lastError = QStringLiteral("没有可以连接的服务器地址。");
        return false;
    }
    prepare(QString());
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    // The server's replies to the login: "234" answers AUTH TLS, so the
    // session is encrypted from there on.
    m_encrypted = false;
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &noteTlsReply);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &m_encrypted);
    if (!perform(int(TransferFailure::Step::Connect)))
        return false;
    char* entry = nullptr;
    if (curl_easy_getinfo(m_curl, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
        m_serverDirectory = QString::fromUtf8(entry);
    if (!m_serverDirectory.endsWith(QLatin1Char('/')))
        m_serverDirectory += QLatin1Char('/');
    return true;
}

bool FtpClient::runCommands(const QList<QByteArray>& commands) {
    prepare(QString());
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    curl_slist* quote = nullptr;
    for (const QByteArray& command : commands)
        quote = curl_slist_append(quote, command.constData());
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote);
    const bool done = perform(int(TransferFailure::Step::Upload));
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(quote);
    return done;
}

bool FtpClient::createDirectories(const QStringList& remotePaths) {
    // "*": libcurl goes on after a refused MKD, as for a folder that exists already.
    QList<QByteArray> commands;
    for (const QString& path : remotePaths)
        commands.append("*MKD " + path.toUtf8());
    return runCommands(commands);
}

bool FtpClient::send(QFile& file, const QString& remotePath) {
    if (!file.seek(0)) {
        m_lastError = TransferFailure::reason(TransferFailure::Step::Upload, CURLE_READ_ERROR, 0);
        m_technicalError = file.errorString();
        return false;
    }
    prepare(remotePath);
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &readFromFile);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    return perform(int(TransferFailure::Step::Upload));
}

namespace {

// A server that grants no renaming keeps a backup under two names: its own
// and this one, taking turns, with a small file beside them that names the
// newest. Neither is removed before the other stands whole.
QString alternateOf(const QString& remotePath) {
    const qsizetype slash = remotePath.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = remotePath.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1)
        return remotePath + QStringLiteral(".2");
    return remotePath.left(dot) + QStringLiteral(".2") + remotePath.mid(dot);
}

QString markerOf(const QString& remotePath) {
    return remotePath + QStringLiteral(".newest");
}

QString fileNameOf(const QString& remotePath) {
    return remotePath.mid(remotePath.lastIndexOf(QLatin1Char('/')) + 1);
}

// A few bytes in memory, for the marker.
struct SmallBuffer {
    QByteArray bytes;
    qsizetype position = 0;
    static constexpr qsizetype Most = 1024;
};

size_t readFromBuffer(char* out, size_t size, size_t count, void* data) {
    auto* buffer = static_cast<SmallBuffer*>(data);
    const qsizetype n = qMin(qsizetype(size * count), buffer->bytes.size() - buffer->position);
    std::memcpy(out, buffer->bytes.constData() + buffer->position, size_t(n));
    buffer->position += n;
    return size_t(n);
}

size_t writeToBuffer(char* in, size_t size, size_t count, void* data) {
    auto* buffer = static_cast<SmallBuffer*>(data);
    if (buffer->bytes.size() + qsizetype(size * count) > SmallBuffer::Most)
        return 0; // not a marker of ours
    buffer->bytes.append(in, qsizetype(size * count));
    return size * count;
}

// A folder's names: at most a few hundred kilobytes, which an account
// folder never comes near; a longer list is given up.
size_t writeToList(char* in, size_t size, size_t count, void* data) {
    auto* buffer = static_cast<SmallBuffer*>(data);
    if (buffer->bytes.size() + qsizetype(size * count) > 256 * 1024)
        return 0;
    buffer->bytes.append(in, qsizetype(size * count));
    return size * count;
}

} // namespace

bool FtpClient::readSmallFile(const QString& remotePath, QByteArray* bytes) {
    SmallBuffer buffer;
    prepare(remotePath);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &writeToBuffer);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &buffer);
    if (!perform(int(TransferFailure::Step::Download)))
        return false;
    *bytes = buffer.bytes;
    return true;
}

bool FtpClient::writeSmallFile(const QString& remotePath, const QByteArray& bytes) {
    SmallBuffer buffer{bytes};
    prepare(remotePath);
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &readFromBuffer);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &buffer);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    return perform(int(TransferFailure::Step::Upload));
}

bool FtpClient::mayExist(const QString& remotePath) {
    // By the folder's list of names (NLST), which every server gives; SIZE
    // and MDTM are not everywhere, and libcurl takes a refused SIZE for
    // "unknown". A list that cannot be had counts as "it may be there".
    SmallBuffer names;
    names.bytes.reserve(4096);
    prepare(remotePath.left(remotePath.lastIndexOf(QLatin1Char('/')) + 1));
    curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &writeToList);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &names);
    if (!perform(int(TransferFailure::Step::Download)))
        return true;
    const QByteArray wanted = fileNameOf(remotePath).toUtf8();
    for (QByteArray line : names.bytes.split('\n')) {
        line = line.trimmed();
        if (line == wanted || line.endsWith('/' + wanted))
            return true;
    }
    return false;
}

QString FtpClient::newestOf(const QString& remotePath) {
    // What the server says is taken only if it names one of the two: a
    // marker never leads anywhere else.
    QByteArray named;
    const QString alternate = alternateOf(remotePath);
    if (readSmallFile(markerOf(remotePath), &named) &&
        QString::fromUtf8(named.trimmed()) == fileNameOf(alternate))
        return alternate;
    return remotePath;
}

bool FtpClient::upload(const QString& localPath, const QString& remotePath) {
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = TransferFailure::reason(TransferFailure::Step::Upload, CURLE_READ_ERROR, 0);
        m_technicalError = file.errorString();
        return false;
    }
    // The bytes go under a name of their own and take the backup's name only
    // once the server has them all: a line cut half-way leaves the author's
    // last backup on the server whole, not a torn one under its name.
    const QString partial = remotePath + QStringLiteral(".part");
    if (!send(file, partial))
        return false;
    const QByteArray from = "RNFR " + partial.toUtf8();
    if (runCommands({from, "RNTO " + remotePath.toUtf8()})) {
        // The backup's own name holds the newest now: a marker of the
        // two-name form (from a time the server did not rename) would send
        // the download to the older copy, so it goes first, then that copy.
        runCommands({"*DELE " + markerOf(remotePath).toUtf8(), "*DELE " + alternateOf(remotePath).toUtf8()});
        return true;
    }
    return uploadWithoutRenaming(file, remotePath, partial);
}

bool FtpClient::uploadWithoutRenaming(QFile& file, const QString& remotePath, const QString& partial) {
    // A server that renames onto no existing name (or not at all): the new
    // backup goes under the one of the two names that does not hold the
    // newest whole backup, which stays untouched until the marker names the
    // new one. The first backup on such a server simply takes its own name.
    const QString newest = newestOf(remotePath);
    const bool first = newest == remotePath && !mayExist(remotePath);
    const QString target = first || newest != remotePath ? remotePath : alternateOf(remotePath);
    // The older copy makes way (it may be missing); then the whole new one
    // is renamed onto the free name, or sent again where renaming is not granted.
    bool placed =
        runCommands({"*DELE " + target.toUtf8(), "RNFR " + partial.toUtf8(), "RNTO " + target.toUtf8()});
    if (!placed)
        placed = send(file, target);
    // Then the marker names it: until that write has succeeded the download
    // takes the one before, which is whole.
    bool done = placed;
    if (placed && !first)
        done = writeSmallFile(markerOf(remotePath), fileNameOf(target).toUtf8() + '\n');
    else if (placed)
        runCommands({"*DELE " + markerOf(remotePath).toUtf8()});
    const QString error = done ? QString() : m_lastError;
    const QString technical = done ? QString() : m_technicalError;
    runCommands({"*DELE " + partial.toUtf8()});
    m_lastError = error;
    m_technicalError = technical;
    return done;
}

bool FtpClient::download(const QString& remotePath, const QString& localPath, const Check& check) {
    m_notice.clear();
    // The newest whole backup: under the name the marker gives (a server
    // that does not rename keeps two), else under its own; when that one is
    // missing or not a whole archive, the other.
    const QString newest = newestOf(remotePath);
    const QString other = newest == remotePath ? alternateOf(remotePath) : remotePath;
    if (downloadOne(newest, localPath, check))
        return true;
    if (cancelled())
        return false;
    const bool newestMissing = m_lastCurlCode == CURLE_REMOTE_FILE_NOT_FOUND;
    const QString error = m_lastError;
    const QString technical = m_technicalError;
    if (downloadOne(other, localPath, check)) {
        if (!newestMissing)
            m_notice = QStringLiteral("服务器上最新的备份不完整，已下载它之前的那一份完整备份。");
        return true;
    }
    m_lastError = error;
    m_technicalError = technical;
    return false;
}

bool FtpClient::downloadOne(const QString& remotePath, const QString& localPath, const Check& check) {
    VerifiedDownload file(localPath);
    if (!file.open()) {
        m_lastError = TransferFailure::reason(TransferFailure::Step::Download, CURLE_WRITE_ERROR, 0);
        m_technicalError = file.errorString();
        return false;
    }
    prepare(remotePath);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &writeToDownload);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &file);
    if (!perform(int(TransferFailure::Step::Download)) || cancelled())
        return false;
    m_lastCurlCode = CURLE_OK;
    return curl_io::commitDownload(file, check, &m_technicalError, &m_lastError);
}

void FtpClient::disconnect() {
    if (m_multi) {
        // Cleaning up sends QUIT on the live connection.
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
    }
    if (m_curl) {
        curl_easy_cleanup(m_curl);
        m_curl = nullptr;
    }
}

} // namespace yz::transfer
