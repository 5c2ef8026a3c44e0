/*
 * Runs one backup transfer on the worker thread and reports it only through signals. run() picks a
 * WebDAV store when a WebDAV address is set, else FTP, connects, then either packs and sends the
 * books archive or fetches it, disconnects, logs, and emits outcome exactly once at its end.
 * Progress from both the store and the packing goes out as progressed, and stageChanged marks each
 * phase. The atomic m_cancel is handed to the store and to the archive; after a cancel, any result
 * that is not success is reported as Cancelled. Remote paths are plain concatenations of server
 * directory, base and account.
 */
#include "transfer_worker.h"

#include "ftp_client.h"
#include "transfer_failure.h"
#include "webdav_client.h"

#include "platform/log_categories.h"

namespace yz::transfer {

TransferWorker::TransferWorker(TransferPlan plan, std::shared_ptr<BooksArchive> archive, QObject* parent)
    : QThread(parent), m_plan(std::move(plan)), m_archive(archive) {}

// No separator is added, so the base must carry its own slashes: "" + "WEB/beifen/" + "acct" gives
// "WEB/beifen/acct".
QString TransferWorker::accountFolder(const QString& serverDirectory, const QString& base,
                                      const QString& account) {
    return serverDirectory + base + account;
}

QString TransferWorker::remoteArchive(const QString& serverDirectory, const QString& base,
                                      const QString& account) {
    // Upload and download both use this path, so they meet at the same file, e.g.
    // "WEB/beifen/acct/shuji.zip".
    return accountFolder(serverDirectory, base, account) + QStringLiteral("/shuji.zip");
}

void TransferWorker::run() {
    // Emitted from the worker thread; connected slots on the GUI thread receive it queued.
    Q_EMIT stageChanged(TransferStage::Connecting);
    // A WebDAV service when one is set, else the FTP server.
    std::unique_ptr<RemoteStore> store;
    if (m_plan.endpoint.webdavUrl.isEmpty())
        store = std::make_unique<FtpClient>(m_plan.endpoint, &m_cancel);
    else
        store = std::make_unique<WebDavClient>(m_plan.endpoint, &m_cancel);
    RemoteStore& client = *store;
    // The lambda captures this; the store lives only inside run(), so it cannot call back after
    // the worker has finished.
    client.setProgress([this](qint64 done, qint64 total) { Q_EMIT progressed(done, total); });
    QString detail;
    TransferOutcome result;
    if (!client.connect()) {
        detail = client.lastError();
        // Cancel is tested first, so a connect cut short by the author is not reported as a
        // failure; a TLS refusal is told apart from any other connect failure.
        result = m_cancel              ? TransferOutcome::Cancelled
                 : client.tlsRefused() ? TransferOutcome::TlsUnavailable
                                       : TransferOutcome::ConnectFailed;
    } else {
        result = m_plan.direction == TransferPlan::Direction::Upload ? upload(client, &detail)
                                                                     : download(client, &detail);
        // A cancel can surface as whatever failure the store or the packer produced, so it is
        // mapped here once for both directions.
        if (result != TransferOutcome::Succeeded && m_cancel)
            result = TransferOutcome::Cancelled;
    }
    // Runs on every path, including a failed connect.
    client.disconnect();
    const char* what = m_plan.direction == TransferPlan::Direction::Upload ? "上传" : "下载";
    const QString where =
        m_plan.endpoint.webdavUrl.isEmpty() ? m_plan.endpoint.host : m_plan.endpoint.webdavUrl;
    if (result == TransferOutcome::Succeeded) {
        qCInfo(lcTransfer).noquote() << what << "备份完成" << where;
    } else if (result != TransferOutcome::Cancelled) {
        // The author's reason and libcurl's own words, never the password.
        const QString technical = client.lastTechnicalError();
        // The technical text is added in brackets only when it is non-empty and differs from
        // detail, so the same words are never logged twice.
        qCWarning(lcTransfer).noquote()
            << what << "备份失败" << where << "—" << detail
            << (technical.isEmpty() || technical == detail ? QString()
                                                           : QStringLiteral("（%1）").arg(technical));
    }
    Q_EMIT outcome(result, detail);
}

TransferOutcome TransferWorker::upload(RemoteStore& client, QString* detail) {
    Q_EMIT stageChanged(TransferStage::Packing);
    // detail may receive the archive's own reason, which the Failed case below prefixes.
    const BooksArchive::Result packed = m_archive->pack(
        m_plan.booksFolder, m_plan.archivePath, &m_cancel,
        [this](qint64 done, qint64 total) { Q_EMIT progressed(done, total); }, detail);
    switch (packed) {
    case BooksArchive::Result::Packed:
        break;
    case BooksArchive::Result::Cancelled:
        return TransferOutcome::Cancelled;
    case BooksArchive::Result::NoBooksFolder:
        // An archive left by an earlier upload would be stale: send nothing.
        *detail = QStringLiteral("书籍文件夹不存在，没有可以上传的内容。");
        return TransferOutcome::Failed;
    case BooksArchive::Result::Failed:
        *detail = QStringLiteral("打包书籍文件夹失败：") + *detail;
        return TransferOutcome::Failed;
    }
    // Empty for WebDAV, so the folders and the archive path are relative to the service address.
    const QString server = client.serverDirectory();
    // On first use nothing exists on the server: every folder on the way,
    // parents first. A folder that exists already is refused; that is
    // expected, and a folder truly missing makes the upload itself fail.
    QStringList folders;
    // With server "", base "WEB/beifen/" and account "acct", the split gives WEB, beifen, acct and
    // the list becomes "WEB", "WEB/beifen", "WEB/beifen/acct"; SkipEmptyParts drops doubled or
    // trailing slashes.
    QString path = server;
    for (const QString& part :
         (m_plan.remoteBase + m_plan.account).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += part;
        folders.append(path);
        path += QLatin1Char('/');
    }
    // The result is ignored on purpose, as the comment above explains.
    client.createDirectories(folders);
    Q_EMIT stageChanged(TransferStage::Sending);
    if (!client.upload(m_plan.archivePath, remoteArchive(server, m_plan.remoteBase, m_plan.account))) {
        *detail = client.lastError();
        return TransferOutcome::Failed;
    }
    return TransferOutcome::Succeeded;
}

TransferOutcome TransferWorker::download(RemoteStore& client, QString* detail) {
    Q_EMIT stageChanged(TransferStage::Fetching);
    const QString remote = remoteArchive(client.serverDirectory(), m_plan.remoteBase, m_plan.account);
    // The check sees the downloaded file before it replaces the local one; an empty reason passes
    // unchanged, any other is wrapped as an incomplete-archive failure.
    if (!client.download(remote, m_plan.downloadPath, [](const QString& path) {
            const QString why = BooksArchive::checkWhole(path);
            return why.isEmpty() ? why : TransferFailure::notWholeArchive(why);
        })) {
        *detail = client.lastError();
        return TransferOutcome::Failed;
    }
    *detail = client.notice();
    return TransferOutcome::Succeeded;
}

} // namespace yz::transfer
