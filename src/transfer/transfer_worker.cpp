#include "transfer_worker.h"

#include "ftp_client.h"

namespace yz::transfer {

TransferWorker::TransferWorker(TransferPlan plan, std::shared_ptr<BooksArchive> archive, QObject* parent)
    : QThread(parent), m_plan(std::move(plan)), m_archive(archive) {}

QString TransferWorker::accountFolder(const QString& serverDirectory, const QString& base,
                                      const QString& account) {
    return serverDirectory + base + account;
}

QString TransferWorker::remoteArchive(const QString& serverDirectory, const QString& base,
                                      const QString& account) {
    return accountFolder(serverDirectory, base, account) + QStringLiteral("/shuji.zip");
}

void TransferWorker::run() {
    Q_EMIT stageChanged(TransferStage::Connecting);
    FtpClient client(m_plan.endpoint, &m_cancel);
    client.setProgress([this](qint64 done, qint64 total) { Q_EMIT progressed(done, total); });
    QString detail;
    TransferOutcome result;
    if (!client.connect()) {
        detail = client.lastError();
        result = m_cancel              ? TransferOutcome::Cancelled
                 : client.tlsRefused() ? TransferOutcome::TlsUnavailable
                                       : TransferOutcome::ConnectFailed;
    } else {
        result = m_plan.direction == TransferPlan::Direction::Upload ? upload(client, &detail)
                                                                     : download(client, &detail);
        if (result != TransferOutcome::Succeeded && m_cancel)
            result = TransferOutcome::Cancelled;
    }
    client.disconnect();
    Q_EMIT outcome(result, detail);
}

TransferOutcome TransferWorker::upload(FtpClient& client, QString* detail) {
    Q_EMIT stageChanged(TransferStage::Packing);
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
        *detail = QStringLiteral("书籍文件夹不存在");
        return TransferOutcome::Failed;
    case BooksArchive::Result::Failed:
        return TransferOutcome::Failed;
    }
    const QString server = client.serverDirectory();
    // When the folder exists already the request fails; that is expected.
    client.createDirectory(accountFolder(server, m_plan.remoteBase, m_plan.account));
    Q_EMIT stageChanged(TransferStage::Sending);
    if (!client.upload(m_plan.archivePath, remoteArchive(server, m_plan.remoteBase, m_plan.account))) {
        *detail = client.lastError();
        return TransferOutcome::Failed;
    }
    return TransferOutcome::Succeeded;
}

TransferOutcome TransferWorker::download(FtpClient& client, QString* detail) {
    Q_EMIT stageChanged(TransferStage::Fetching);
    const QString remote = remoteArchive(client.serverDirectory(), m_plan.remoteBase, m_plan.account);
    if (!client.download(remote, m_plan.downloadPath)) {
        *detail = client.lastError();
        return TransferOutcome::Failed;
    }
    return TransferOutcome::Succeeded;
}

} // namespace yz::transfer
