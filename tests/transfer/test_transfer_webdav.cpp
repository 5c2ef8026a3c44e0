// The cloud backup to a WebDAV service: Debian's rclone serving WebDAV on
// 127.0.0.1 (plain HTTP, which only this machine may use), through the
// transfer worker as the menu's commands run it.

#include "../support/file_bytes.h"
#include "transfer/books_archive.h"
#include "transfer/transfer_worker.h"
#include "transfer/webdav_client.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace yz::transfer;
using yz::test::readBytes;
using yz::test::writeBytes;

namespace {

// The one account rclone is started with; plan() copies both values into every endpoint, and
// failuresSayWhy swaps in another password to get a refused login.
const QString User = QStringLiteral("writer");
const QString Password = QStringLiteral("dav-Pw-2718");

// `rclone serve webdav` on a free port of 127.0.0.1, serving `root`.
class RcloneWebDav {
public:
    // Port 0 lets the system pick a free port, which the constructor learns only from rclone's own
    // output. It polls the merged output for up to 20 seconds until the "started on" line appears
    // or rclone exits; if neither happens, url() stays empty and initTestCase fails, printing the
    // log.
    RcloneWebDav(const QString& root, const QString& configFile) {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("/usr/bin/rclone"),
                        {QStringLiteral("serve"), QStringLiteral("webdav"), QStringLiteral("--addr"),
                         QStringLiteral("127.0.0.1:0"), QStringLiteral("--user"), User,
                         QStringLiteral("--pass"), Password, QStringLiteral("--config"), configFile, root});
        static const QRegularExpression started(QStringLiteral("started on (http://127\\.0\\.0\\.1:\\d+/)"));
        (void)QTest::qWaitFor(
            [&] {
                // readAll returns only bytes not yet read, and the line may arrive in pieces, so
                // the output is gathered and the whole buffer is matched again each time.
                m_output += m_process.readAll();
                const auto match = started.match(QString::fromUtf8(m_output));
                if (match.hasMatch())
                    m_url = match.captured(1);
                // Stopping when rclone has exited keeps a failed start from using up the full 20
                // seconds.
                return !m_url.isEmpty() || m_process.state() == QProcess::NotRunning;
            },
            20000);
    }
    // Asks rclone to stop and kills it after 5 seconds; the last wait collects the killed process
    // so the QProcess is not destroyed while it still runs.
    ~RcloneWebDav() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString url() const { return m_url; }
    // Adds whatever arrived after the address was found, so a failure message shows everything
    // rclone printed.
    QString log() { return QString::fromUtf8(m_output + m_process.readAll()); }

private:
    QProcess m_process;
    QByteArray m_output;
    QString m_url;
};

} // namespace

class TestTransferWebDav : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Started once in initTestCase and shared by every test function, so files uploaded by one
    // test are still on the server for the next.
    std::unique_ptr<RcloneWebDav> m_server;
    QString m_root;

    // Every path on this machine lies inside m_dir, so plans for the same account share one books
    // folder, archive and download file across tests. The 5-second timeouts keep the failure cases
    // short.
    TransferPlan plan(TransferPlan::Direction direction, const QString& account) const {
        TransferPlan p;
        p.direction = direction;
        p.endpoint.webdavUrl = m_server->url();
        p.endpoint.user = User;
        p.endpoint.password = Password;
        p.endpoint.connectTimeoutSeconds = 5;
        p.endpoint.stallTimeoutSeconds = 5;
        p.remoteBase = QStringLiteral("WEB/beifen/");
        p.account = account;
        p.booksFolder = m_dir.filePath(QStringLiteral("书籍"));
        p.archivePath = m_dir.filePath(QStringLiteral("shuji.zip"));
        p.downloadPath = m_dir.filePath(QStringLiteral("书籍.zip"));
        return p;
    }

    // Waits up to 60 seconds for the worker thread, then returns the outcome signal's two
    // arguments: the result and its message. If nothing was caught yet, it waits one more second
    // for a queued emission before reporting Failed with "no outcome".
    static std::pair<TransferOutcome, QString> run(const TransferPlan& plan) {
        TransferWorker worker(plan, std::make_shared<BooksArchive>());
        QSignalSpy outcome(&worker, &TransferWorker::outcome);
        worker.start();
        worker.wait(60000);
        if (outcome.isEmpty() && !outcome.wait(1000))
            return {TransferOutcome::Failed, QStringLiteral("no outcome")};
        return {outcome.first().first().value<TransferOutcome>(), outcome.first().at(1).toString()};
    }

private Q_SLOTS:
    void initTestCase() {
        // QSignalSpy can store these enum arguments from the worker's signals only once they are
        // registered.
        qRegisterMetaType<TransferOutcome>();
        qRegisterMetaType<TransferStage>();
        QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/rclone")),
                 "rclone is installed by scripts/install-deps");
        m_root = m_dir.filePath(QStringLiteral("dav"));
        QVERIFY(QDir().mkpath(m_root));
        m_server = std::make_unique<RcloneWebDav>(m_root, m_dir.filePath(QStringLiteral("rclone.conf")));
        QVERIFY2(!m_server->url().isEmpty(), qPrintable(m_server->log()));
        // 400000 seeded random bytes stay the same on every run but hardly compress. fillRange
        // writes 400000 / 4 = 100000 words of 32 bits, which covers every byte.
        QByteArray chapter(400000, Qt::Uninitialized);
        QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(chapter.data()), chapter.size() / 4);
        QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("书籍/长夜书/第一卷/第1章.ewd")), chapter));
    }

    // An empty service: the folders are made, the archive goes under a
    // temporary name and is moved over the old one; it comes back whole.
    void firstUploadThenReplaceThenDownload() {
        // Where rclone keeps the upload: its root folder, then remoteBase, then the account, then
        // the archive's file name.
        const QString remote = m_root + QStringLiteral("/WEB/beifen/inkfan/shuji.zip");
        TransferPlan up = plan(TransferPlan::Direction::Upload, QStringLiteral("inkfan"));
        QCOMPARE(run(up).first, TransferOutcome::Succeeded);
        QCOMPARE(readBytes(remote), readBytes(up.archivePath));

        // What an upload cut off from the service left under its temporary
        // name, with no chance to remove it: the next upload takes its place.
        QVERIFY(writeBytes(remote + QStringLiteral(".uploading"), "the first half of a cut upload"));
        // A second chapter changes the archive, so the checks below show the remote file was
        // replaced and not just left over from the first upload.
        QVERIFY(writeBytes(up.booksFolder + QStringLiteral("/长夜书/第一卷/第2章.ewd"), "new chapter"));
        QCOMPARE(run(up).first, TransferOutcome::Succeeded);
        QCOMPARE(readBytes(remote), readBytes(up.archivePath));
        QVERIFY(BooksArchive::entryNames(remote).contains(QStringLiteral("长夜书/第一卷/第2章.ewd")));
        // QDir::Hidden counts every leftover file; a list holding only shuji.zip means the stale
        // .uploading file is gone.
        QCOMPARE(QDir(m_root + QStringLiteral("/WEB/beifen/inkfan")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("shuji.zip")});

        // The file already at the download path must be overwritten by the archive that comes
        // back.
        QVERIFY(writeBytes(up.downloadPath, "earlier download"));
        QCOMPARE(run(plan(TransferPlan::Direction::Download, QStringLiteral("inkfan"))).first,
                 TransferOutcome::Succeeded);
        QCOMPARE(readBytes(up.downloadPath), readBytes(remote));
    }

    void failuresSayWhy_data() {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("account");
        // Stored as an int and compared as an int, so the column needs no extra registered type.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::newRow("login refused") << true << "wrong"
                                       << "inkfan" << int(TransferOutcome::ConnectFailed)
                                       << "服务器拒绝登录：账号或密码不对（坚果云等服务请使用“应用密码”）。";
        // The account was never uploaded by firstUploadThenReplaceThenDownload, which uses
        // "inkfan", so the download finds nothing to fetch.
        QTest::newRow("nothing uploaded") << false << Password << "newcomer" << int(TransferOutcome::Failed)
                                          << "服务器上没有这个账号的备份（还没有上传过）。";
    }
    void failuresSayWhy() {
        QFETCH(bool, upload);
        QFETCH(QString, password);
        QFETCH(QString, account);
        QFETCH(int, outcome);
        QFETCH(QString, reason);
        TransferPlan p =
            plan(upload ? TransferPlan::Direction::Upload : TransferPlan::Direction::Download, account);
        p.endpoint.password = password;
        // In both rows a failed transfer must leave the earlier download exactly as it was.
        QVERIFY(writeBytes(p.downloadPath, "earlier download"));
        const auto [result, why] = run(p);
        QCOMPARE(int(result), outcome);
        QCOMPARE(why, reason);
        QCOMPARE(readBytes(p.downloadPath), QByteArray("earlier download"));
    }

    // The password goes over HTTPS only; plain HTTP to this machine alone.
    void onlySafeAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("https") << "https://dav.jianguoyun.com/dav/" << true;
        QTest::newRow("http to this machine") << "http://127.0.0.1:8080/" << true;
        QTest::newRow("http elsewhere") << "http://dav.example.com/dav/" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/" << false;
        QTest::newRow("user in the address") << "https://a:b@dav.example.com/" << false;
        QTest::newRow("no host") << "https:///dav/" << false;
    }
    void onlySafeAddresses() {
        QFETCH(QString, url);
        QFETCH(bool, acceptable);
        // Only the static address check runs here; no request goes to the server.
        QCOMPARE(WebDavClient::isAcceptableUrl(url), acceptable);
    }
};

// Runs with a non-GUI event loop, which QSignalSpy::wait and QTest::qWaitFor need to deliver
// signals and process output.
QTEST_GUILESS_MAIN(TestTransferWebDav)
#include "test_transfer_webdav.moc"
