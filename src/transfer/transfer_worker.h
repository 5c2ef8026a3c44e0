#pragma once

#include "books_archive.h"
#include "ftp_endpoint.h"

#include <QThread>
#include <atomic>
#include <memory>

namespace yz::transfer {

class RemoteStore;

// What one transfer does, everything decided on the GUI thread beforehand.
struct TransferPlan {
    enum class Direction { Upload, Download };
    Direction direction = Direction::Upload;
    FtpEndpoint endpoint;
    // The remote folder under the server directory that holds account folders ("WEB/beifen/").
    QString remoteBase;
    QString account;
    QString booksFolder;
    QString archivePath;  // packed before an upload
    QString downloadPath; // replaced by a download
};

enum class TransferStage { Connecting, Packing, Sending, Fetching };

// TlsUnavailable: TLS is required and the server offers none, so nothing was sent.
enum class TransferOutcome { Succeeded, ConnectFailed, TlsUnavailable, Failed, Cancelled };

// Runs one transfer on its own thread: connect, pack, create the account
// folder, send; or connect and fetch. It touches no widget: what happens is
// reported through signals, queued to the GUI thread.
class TransferWorker : public QThread {
    Q_OBJECT
public:
    // The archive is shared so a worker that outlives its owner at shut-down still has it.
    TransferWorker(TransferPlan plan, std::shared_ptr<BooksArchive> archive, QObject* parent = nullptr);

    const TransferPlan& plan() const { return m_plan; }
    // Safe from any thread; the transfer ends at its next progress check.
    void cancel() { m_cancel = true; }
    bool cancelRequested() const { return m_cancel; }

    // The remote paths for an account under a server directory.
    static QString accountFolder(const QString& serverDirectory, const QString& base, const QString& account);
    static QString remoteArchive(const QString& serverDirectory, const QString& base, const QString& account);

Q_SIGNALS:
    void stageChanged(yz::transfer::TransferStage stage);
    void progressed(qint64 done, qint64 total);
    void outcome(yz::transfer::TransferOutcome outcome, const QString& detail);

protected:
    void run() override;

private:
    TransferOutcome upload(RemoteStore& client, QString* detail);
    TransferOutcome download(RemoteStore& client, QString* detail);

    TransferPlan m_plan;
    std::shared_ptr<BooksArchive> m_archive;
    std::atomic<bool> m_cancel{false};
};

} // namespace yz::transfer

Q_DECLARE_METATYPE(yz::transfer::TransferStage)
Q_DECLARE_METATYPE(yz::transfer::TransferOutcome)
