// Every message the backup commands can end with, cloud and local route,
// each brought about for real against Debian's pyftpdlib on 127.0.0.1: what
// the author is told, and which files changed.

#include "../support/file_bytes.h"
#include "editor/sheet_facet.h"
#include "pyftpd_process.h"
#include "server_settings.h"
#include "shell/app_fixture.h"
#include "transfer/books_archive.h"
#include "transfer/cloud_settings.h"
#include "transfer/ftp_client.h"
#include "transfer/transfer_commands.h"
#include "transfer/transfer_progress_window.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>

using namespace yz::transfer;
using pyftpd_test::PyFtpServer;

using yz::test::readBytes;
using yz::test::writeBytes;

namespace {

// The login on the pyftpdlib server for both routes. On the local route it also names the account
// folder.
const QString ServerUser = QStringLiteral("shared");
const QString ServerPassword = QStringLiteral("Kx4pP0tT0uB4oT2g");
// Written to the cloud account file, it names the cloud route's folder under WEB/beifen/.
const QString Account = QStringLiteral("inkfan");
// Put into the local archive files before every run, so any change to them shows.
const QByteArray EarlierArchive = "earlier archive";
const QByteArray EarlierDownload = "earlier download";

// The first line of a message when the cloud route fails before any transfer. The next constant is
// the local route's counterpart.
const QString CloudConnectFailed = QStringLiteral("连接FTP服务器失败");
const QString LocalConnectFailed = QStringLiteral("连接本地服务器失败，请设置砚舟文件夹内的FTP本地服务器！");

// Bytes deflate cannot shrink, so an archive is as big as what it holds.
QByteArray noise(qsizetype size) {
    // Seeded with the size, so equal sizes give equal bytes. fillRange writes size / 4 32-bit
    // words.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// A whole ZIP archive of about `size` bytes, as an earlier upload left on the server.
QByteArray archiveOf(qsizetype size) {
    QTemporaryDir dir;
    if (!writeBytes(dir.filePath(QStringLiteral("书/章.ewd")), noise(size)))
        return {};
    const QString path = dir.filePath(QStringLiteral("shuji.zip"));
    if (BooksArchive().pack(dir.filePath(QStringLiteral("书")), path) != BooksArchive::Result::Packed)
        return {};
    return readBytes(path);
}

// What the program logged, through Qt's message handler as the log file gets it.
QStringList& logged() {
    // A function-local static, so the list exists whenever the handler first runs.
    static QStringList lines;
    return lines;
}
QtMessageHandler previousHandler = nullptr;
// Records each message, then hands it to the handler installed before this one, so output still
// reaches the test log.
void keepLogLine(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    logged().append(text);
    previousHandler(type, context, text);
}

// Takes a free port from the system and releases it when probe is destroyed at return, so nothing
// from this test listens on it.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when the probe goes
}

// What the case does to the server or to the author's files.
enum class Fault {
    None,
    LoginRefused,
    NoServer,
    NeverAnswers,
    NoBackupFolder,
    NoUploadRight,
    DataCut,
    NoRenameRight,
    NothingUploaded,
    NoBooksFolder,
    ShortDownload,
    Cancel
};

} // namespace

// Lets Fault serve as a QTest data column and travel through QVariant.
Q_DECLARE_METATYPE(Fault)

class TestTransferMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        qRegisterMetaType<Fault>();
        // The previous handler is kept so keepLogLine can forward to it.
        previousHandler = qInstallMessageHandler(keepLogLine);
    }

    void everyEndingOfBothRoutes_data() {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("message"); // empty: nothing is said
        QTest::addColumn<QString>("reason");  // the message's second line

        const QString uploaded = QStringLiteral("上传备份成功！");
        const QString downloaded = QStringLiteral("下载备份成功！");
        const QString cloudUp = QStringLiteral("上传失败");
        const QString cloudDown = QStringLiteral("下载失败");
        const QString localUp = QStringLiteral("上传备份失败！");
        const QString localDown = QStringLiteral("下载备份失败！");
        const QString loginRefused = QStringLiteral("服务器拒绝登录：账号或密码不对。");
        const QString noServer = QStringLiteral("无法连接到服务器：地址或端口不对，或服务器没有运行。");
        const QString timedOut = QStringLiteral("服务器长时间没有回应（超时）。");
        const QString cut = QStringLiteral("传输中途连接断开，备份没有传完。");
        const QString nothingThere =
            QStringLiteral("服务器上没有这个账号的备份（还没有上传过），或没有读取的权限。");
        const QString noBooks = QStringLiteral("书籍文件夹不存在，没有可以上传的内容。");
        const QString noRight = QStringLiteral("服务器上没有备份文件夹且无法创建，或没有写入的权限。");
        const QString shortDownload = QStringLiteral(
            "下载到的文件不是完整的压缩包（文件不完整或不是压缩包），原来的书籍.zip没有被替换。");

        // Cloud rows come first. A failure to connect starts with CloudConnectFailed, and a later
        // failure starts with 上传失败 or 下载失败.
        QTest::newRow("cloud upload") << true << true << Fault::None << uploaded << QString();
        QTest::newRow("cloud download") << true << false << Fault::None << downloaded << QString();
        QTest::newRow("cloud upload, login refused")
            << true << true << Fault::LoginRefused << CloudConnectFailed << loginRefused;
        QTest::newRow("cloud download, login refused")
            << true << false << Fault::LoginRefused << CloudConnectFailed << loginRefused;
        QTest::newRow("cloud upload, no server")
            << true << true << Fault::NoServer << CloudConnectFailed << noServer;
        QTest::newRow("cloud upload, never answers")
            << true << true << Fault::NeverAnswers << CloudConnectFailed << timedOut;
        QTest::newRow("cloud download, never answers")
            << true << false << Fault::NeverAnswers << CloudConnectFailed << timedOut;
        // First use: an empty server gets WEB, WEB/beifen and the account folder.
        QTest::newRow("cloud upload, first use on an empty server")
            << true << true << Fault::NoBackupFolder << uploaded << QString();
        QTest::newRow("cloud upload, data line cut") << true << true << Fault::DataCut << cloudUp << cut;
        QTest::newRow("cloud download, data line cut") << true << false << Fault::DataCut << cloudDown << cut;
        QTest::newRow("cloud download, nothing uploaded")
            << true << false << Fault::NothingUploaded << cloudDown << nothingThere;
        QTest::newRow("cloud download, cut short and reported whole")
            << true << false << Fault::ShortDownload << cloudDown << shortDownload;
        QTest::newRow("cloud upload, no books folder")
            << true << true << Fault::NoBooksFolder << cloudUp << noBooks;
        QTest::newRow("cloud upload, cancelled") << true << true << Fault::Cancel << QString() << QString();
        QTest::newRow("cloud download, cancelled")
            << true << false << Fault::Cancel << QString() << QString();

        // Local rows use their own first lines, and LocalConnectFailed when the connection fails.
        QTest::newRow("local upload") << false << true << Fault::None << uploaded << QString();
        QTest::newRow("local download") << false << false << Fault::None << downloaded << QString();
        QTest::newRow("local upload, first use on an empty server")
            << false << true << Fault::NoBackupFolder << uploaded << QString();
        QTest::newRow("local upload, login refused")
            << false << true << Fault::LoginRefused << LocalConnectFailed << loginRefused;
        QTest::newRow("local download, no server")
            << false << false << Fault::NoServer << LocalConnectFailed << noServer;
        QTest::newRow("local upload, no upload right")
            << false << true << Fault::NoUploadRight << localUp << noRight;
        QTest::newRow("local upload, data line cut") << false << true << Fault::DataCut << localUp << cut;
        // The server's set-up asks only for uploads, downloads and folders.
        QTest::newRow("local upload, a server that grants no renaming")
            << false << true << Fault::NoRenameRight << uploaded << QString();
        QTest::newRow("local download, data line cut")
            << false << false << Fault::DataCut << localDown << cut;
        QTest::newRow("local download, nothing uploaded")
            << false << false << Fault::NothingUploaded << localDown << nothingThere;
        QTest::newRow("local download, cut short and reported whole")
            << false << false << Fault::ShortDownload << localDown << shortDownload;
        QTest::newRow("local upload, no books folder")
            << false << true << Fault::NoBooksFolder << localUp << noBooks;
        QTest::newRow("local upload, cancelled") << false << true << Fault::Cancel << QString() << QString();
        QTest::newRow("local download, cancelled")
            << false << false << Fault::Cancel << QString() << QString();
    }

    void everyEndingOfBothRoutes() {
        QFETCH(bool, cloud);
        QFETCH(bool, upload);
        QFETCH(Fault, fault);
        QFETCH(QString, message);
        QFETCH(QString, reason);

        // The server: its folders, the archive a download fetches, its faults.
        QTemporaryDir root;
        // The cloud route backs up under WEB/beifen/, the local route under beifen/.
        const QString base = cloud ? QStringLiteral("WEB/beifen/") : QStringLiteral("beifen/");
        // These two rows start with an empty server root. The first upload has to make the
        // folders, and with NoUploadRight the server's permissions stop it from doing so.
        if (fault != Fault::NoBackupFolder && fault != Fault::NoUploadRight)
            QDir().mkpath(root.filePath(base));
        // The local route's account folder is named after the server login.
        const QString remote =
            root.filePath(base + (cloud ? Account : ServerUser) + QStringLiteral("/shuji.zip"));
        // The cancel rows get an archive of 4 << 20 bytes and the rest 2 << 20, both noise, so
        // each archive is about that size.
        const QByteArray remoteBefore = archiveOf(fault == Fault::Cancel ? 4 << 20 : 2 << 20);
        QVERIFY(!remoteBefore.isEmpty());
        // A cut upload must leave the author's last backup on the server as it was.
        if ((!upload && fault != Fault::NothingUploaded) || (upload && fault == Fault::DataCut))
            QVERIFY(writeBytes(remote, remoteBefore));
        QStringList options;
        if (fault == Fault::DataCut)
            options << QStringLiteral("--cut-after") << QString::number(512 * 1024);
        if (fault == Fault::Cancel && !upload)
            options << QStringLiteral("--throttle") << QString::number(256 * 1024);
        if (fault == Fault::NoUploadRight)
            options << QStringLiteral("--perm") << QStringLiteral("elr");
        if (fault == Fault::NoRenameRight)
            options << QStringLiteral("--perm") << QStringLiteral("elradmwMT");
        if (fault == Fault::ShortDownload) // a server without SIZE that stops half-way and says 226
            options << QStringLiteral("--no-size") << QStringLiteral("--short-after")
                    << QString::number(remoteBefore.size() / 2);
        PyFtpServer server(root.path(), ServerUser, ServerPassword, options);
        QVERIFY2(server.port() != 0, qPrintable(server.log()));
        // The server accepts the connection but sends no answers, which leads to the timeout
        // message.
        if (fault == Fault::NeverAnswers)
            server.pause();
        // The NoServer rows use a port that nothing from this test listens on.
        const quint16 port = fault == Fault::NoServer ? closedPort() : server.port();
        const QString password = fault == Fault::LoginRefused ? QStringLiteral("wrong") : ServerPassword;

        // The author's side: a books folder, the archives of earlier runs, the account files and settings.
        AppFixture fx;
        const yz::DataDir& data = fx.app->dataDir();
        TransferCommands* transfers = fx.app->transfer();
        const QString chapter = data.books() + QStringLiteral("/我的书/第一卷/第1章.ewd");
        // Removes whatever the fixture put there, so NoBooksFolder really has no folder and every
        // other row starts from just the chapter below.
        QDir(data.books()).removeRecursively();
        if (fault != Fault::NoBooksFolder) {
            QVERIFY(writeBytes(chapter, noise(2 << 20)));
            // Enough to keep the packing busy until the cancel arrives.
            for (int i = 0; fault == Fault::Cancel && i < 4; ++i)
                QVERIFY(writeBytes(data.books() + QStringLiteral("/我的书/第二卷/%1.ewd").arg(i),
                                   noise(8 << 20)));
        }
        QVERIFY(writeBytes(data.booksArchive(), EarlierArchive));
        QVERIFY(writeBytes(data.downloadedArchive(), EarlierDownload));
        if (cloud) {
            FtpEndpoint endpoint;
            endpoint.host = QStringLiteral("127.0.0.1");
            endpoint.port = port;
            endpoint.user = ServerUser;
            endpoint.password = password;
            // pyftpdlib answers a wrong password only after three seconds
            // (libcurl counts the login into the connection's time).
            endpoint.connectTimeoutSeconds = fault == Fault::LoginRefused ? 10 : 2;
            endpoint.stallTimeoutSeconds = fault == Fault::LoginRefused ? 10 : 2;
            QVERIFY(CloudSettings::save(CloudSettings::filePath(data), endpoint));
            QVERIFY(writeAccountFile(data.cloudAccountFile(), Account));
        } else {
            // The local route reads its port from settings saved beside data.ftpServerProgram().
            // Only the port is set here.
            yz::ftpd::ServerSettings beside;
            beside.port = port;
            QVERIFY(beside.save(yz::ftpd::ServerSettings::defaultFileFor(data.ftpServerProgram())));
            transfers->setLocalAddressResolver([] { return QStringLiteral("127.0.0.1"); });
            QVERIFY(writeAccountFile(data.localAccountFile(), ServerUser));
            QVERIFY(writeAccountFile(data.localPasswordFile(), password, true));
        }

        // The command, and for a cancel the author's click on 取消 while the
        // archive is packed or fetched.
        QSignalSpy ended(transfers, &TransferCommands::transferEnded);
        // Cleared here, so the log checks below see only this run.
        logged().clear();
        if (cloud)
            upload ? transfers->cloudUpload() : transfers->cloudDownload();
        else
            upload ? transfers->localUpload() : transfers->localDownload();
        // The worker is fetched straight after the command returns.
        TransferWorker* worker = upload ? transfers->uploadWorker() : transfers->downloadWorker();
        QVERIFY(worker);
        if (fault == Fault::Cancel) {
            QPointer<TransferProgressWindow> window = transfers->progressWindow();
            QVERIFY(window);
            // The progress window is modal on the local route and not on the cloud route.
            QCOMPARE(window->isModal(), !cloud);
            auto* cancel = window->findChild<QPushButton*>(QStringLiteral("取消传输"));
            // Clicks 取消 at the first progress report above zero, that is, once some bytes have
            // been packed or fetched.
            connect(worker, &TransferWorker::progressed, cancel, [cancel](qint64 done) {
                if (done > 0)
                    cancel->click();
            });
        }
        QVERIFY(ended.wait(60000));
        const auto outcome = ended.first().first().value<TransferOutcome>();

        // What was said: the route's message, and why on a second line; a
        // download says where the archive went.
        if (fault == Fault::None && !upload)
            reason = QStringLiteral("书籍.zip已保存到：") + data.downloadedArchive();
        const QString said = reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
        // Exactly one message, as built above, or none at all for a cancel.
        QCOMPARE(fx.prompter.messageTexts(), message.isEmpty() ? QStringList() : QStringList{said});
        for (const auto& shown : fx.prompter.shown())
            QCOMPARE(shown.message.caption, QStringLiteral("信息："));
        // No question may be left waiting for an answer.
        QCOMPARE(fx.prompter.pendingAnswers(), 0);
        // A failure's reason is in the log too, the password never.
        if (!reason.isEmpty() && fault != Fault::None)
            QVERIFY2(!logged().filter(reason).isEmpty(), qPrintable(logged().join(QLatin1Char('\n'))));
        // In the LoginRefused rows this searches for "wrong", the password those rows send.
        QVERIFY(logged().filter(password).isEmpty());
        QCOMPARE(outcome == TransferOutcome::Cancelled, fault == Fault::Cancel);

        // What changed.
        const bool connected = fault != Fault::LoginRefused && fault != Fault::NoServer &&
                               fault != Fault::NeverAnswers && fault != Fault::Cancel;
        const bool packed = upload && connected && fault != Fault::NoBooksFolder;
        if (packed) {
            // Packed anew before sending, as the route's steps say, and whole.
            QVERIFY(BooksArchive::entryNames(data.booksArchive())
                        .contains(QStringLiteral("我的书/第一卷/第1章.ewd")));
        } else {
            // Nothing was packed, so the earlier local archive must be unchanged.
            QCOMPARE(readBytes(data.booksArchive()), EarlierArchive);
        }
        // Only these three rows finish the transfer. NoRenameRight succeeds without the server
        // granting renames.
        const bool works =
            fault == Fault::None || fault == Fault::NoBackupFolder || fault == Fault::NoRenameRight;
        if (works) {
            QCOMPARE(readBytes(remote), readBytes(upload ? data.booksArchive() : data.downloadedArchive()));
            QVERIFY(!QFile::exists(remote + QStringLiteral(".part")));
            // The status sheet names the route and direction of the finished transfer.
            QCOMPARE(fx.editor()->sheetFacet()->currentSheetName(),
                     upload ? (cloud ? QStringLiteral("正在上传云备份：已上传")
                                     : QStringLiteral("正在上传本地FTP备份：已上传"))
                            : (cloud ? QStringLiteral("正在从云备份下载：已下载")
                                     : QStringLiteral("正在从本地FTP备份下载：已完成")));
        } else {
            QCOMPARE(readBytes(data.downloadedArchive()), EarlierDownload);
            // After a failure, no status line starting with 正在 may remain.
            QVERIFY(!fx.editor()->sheetFacet()->currentSheetName().startsWith(QStringLiteral("正在")));
            // The same condition as when the remote archive was written, so whatever was put there
            // must be unchanged.
            if ((!upload && fault != Fault::NothingUploaded) || (upload && fault == Fault::DataCut))
                QCOMPARE(readBytes(remote), remoteBefore);
            // Any other failed upload stores nothing under the backup's name.
            if (upload && fault != Fault::DataCut)
                QVERIFY(!QFile::exists(remote));
        }
        // Packing only reads the chapter, which stays at 2 << 20 = 2 097 152 bytes.
        if (fault != Fault::NoBooksFolder)
            QCOMPARE(readBytes(chapter).size(), 2 << 20);
        // No half-written archive left beside the real ones.
        const QStringList leftovers = QDir(data.root())
                                          .entryList(QDir::Files | QDir::Hidden)
                                          .filter(QRegularExpression(QStringLiteral("^(shuji|书籍)\\.zip.")));
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(QLatin1Char(' '))));
    }

    // Explicit TLS whenever the server offers it, its certificate checked
    // (trusted through the settings' certificate file), never a silent fall
    // back to plain text; "必须加密传输" refuses a server without TLS.
    void cloudTls_data() {
        // The columns say whether the server offers TLS, whether its certificate is trusted,
        // whether the settings demand TLS, and the expected message.
        QTest::addColumn<bool>("serverTls");
        QTest::addColumn<bool>("trustCertificate");
        QTest::addColumn<bool>("requireTls");
        QTest::addColumn<QString>("message");
        const QString uploaded = QStringLiteral("上传备份成功！");
        QTest::newRow("offered and trusted") << true << true << false << uploaded;
        QTest::newRow("required, offered and trusted") << true << true << true << uploaded;
        QTest::newRow("offered, certificate not trusted")
            << true << false << false
            << CloudConnectFailed + QStringLiteral("\n服务器的加密证书不受信任，为安全起见没有登录。");
        QTest::newRow("required, not offered")
            << false << false << true
            << CloudConnectFailed + QStringLiteral("：服务器不提供加密传输（TLS），而设置要求加密传输，因此没"
                                                   "有登录，也没有发送任何数据。");
    }
    void cloudTls() {
        QFETCH(bool, serverTls);
        QFETCH(bool, trustCertificate);
        QFETCH(bool, requireTls);
        QFETCH(QString, message);

        QTemporaryDir root;
        // The server writes cert.pem here at start-up, and the trusted rows point caFile at it.
        QTemporaryDir certificates; // made by the server at its start
        QDir().mkpath(root.filePath(QStringLiteral("WEB/beifen")));
        QStringList options;
        if (serverTls) // the server takes no login and no data in plain text
            options << QStringLiteral("--tls-dir") << certificates.path() << QStringLiteral("--tls-required");
        PyFtpServer server(root.path(), ServerUser, ServerPassword, options);
        QVERIFY2(server.port() != 0, qPrintable(server.log()));

        AppFixture fx;
        const yz::DataDir& data = fx.app->dataDir();
        QVERIFY(writeBytes(data.books() + QStringLiteral("/我的书/第一卷/第1章.ewd"), noise(300000)));
        QVERIFY(writeBytes(data.downloadedArchive(), EarlierDownload));
        FtpEndpoint endpoint;
        endpoint.host = QStringLiteral("127.0.0.1");
        endpoint.port = server.port();
        endpoint.user = ServerUser;
        endpoint.password = ServerPassword;
        endpoint.requireTls = requireTls;
        endpoint.connectTimeoutSeconds = 5;
        endpoint.stallTimeoutSeconds = 5;
        if (trustCertificate)
            endpoint.caFile = certificates.filePath(QStringLiteral("cert.pem"));
        QVERIFY(CloudSettings::save(CloudSettings::filePath(data), endpoint));
        QVERIFY(writeAccountFile(data.cloudAccountFile(), Account));

        TransferCommands* transfers = fx.app->transfer();
        // Uploads, then downloads, within one fixture. The prompter is cleared each round, so each
        // round has its own message.
        for (const bool upload : {true, false}) {
            fx.prompter.clear();
            QSignalSpy ended(transfers, &TransferCommands::transferEnded);
            upload ? transfers->cloudUpload() : transfers->cloudDownload();
            QVERIFY(ended.wait(60000));
            // The rows share one success message, so it tells which rows work.
            const bool works = message == QStringLiteral("上传备份成功！");
            QCOMPARE(fx.prompter.messageTexts(),
                     QStringList{works && !upload ? QStringLiteral("下载备份成功！\n书籍.zip已保存到：") +
                                                        data.downloadedArchive()
                                                  : message});
            const QString remote =
                root.filePath(QStringLiteral("WEB/beifen/") + Account + QStringLiteral("/shuji.zip"));
            if (works)
                QCOMPARE(readBytes(remote),
                         readBytes(upload ? data.booksArchive() : data.downloadedArchive()));
            else
                QVERIFY(!QFile::exists(remote));
            // The earlier download must survive a failed round.
            if (!works)
                QCOMPARE(readBytes(data.downloadedArchive()), EarlierDownload);
        }
    }

    // A server that lets a backup be deleted but not renamed (pyftpdlib
    // without "f"), its line cut half-way through the upload that would
    // stand in for the last whole backup: nothing whole is ever deleted
    // first, and the download takes the newest backup that stands whole.
    void aServerWithoutRenamingKeepsTheLastWholeBackup() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("WEB/beifen/") + Account);
        QVERIFY(QDir().mkpath(folder));
        QTemporaryDir local;
        // The sizes differ by 4096 and 8192 bytes, so the three archives differ and the download
        // shows which one it got.
        const QByteArray earlier = archiveOf(1 << 20);
        const QByteArray second = archiveOf((1 << 20) + 4096);
        const QByteArray third = archiveOf((1 << 20) + 8192);
        QVERIFY(!earlier.isEmpty() && !second.isEmpty() && !third.isEmpty());
        QVERIFY(writeBytes(folder + QStringLiteral("/shuji.zip"), earlier)); // the backup from before
        struct Round {
            QByteArray archive;
            // Run in order, the rounds expect: a cut second upload leaves earlier, a whole second
            // gives second, a cut third keeps second, a whole third gives third, and re-sending
            // earlier whole gives earlier.
            bool cut; // the second upload of the round (the whole copy beside the newest) breaks half-way
            QByteArray downloaded;
        };
        const Round rounds[] = {{second, true, earlier},
                                {second, false, second},
                                {third, true, second},
                                {third, false, third},
                                {earlier, false, earlier}};
        for (const Round& round : rounds) {
            // Every permission except f, so files can be deleted but not renamed.
            QStringList options{QStringLiteral("--perm"), QStringLiteral("elradmwMT")};
            // Breaks the round's second store after half its archive.
            if (round.cut)
                options << QStringLiteral("--cut-after") << QString::number(round.archive.size() / 2)
                        << QStringLiteral("--cut-upload") << QStringLiteral("2");
            // A new server every round over the same root, so the files from earlier rounds carry
            // over.
            PyFtpServer server(root.path(), ServerUser, ServerPassword, options);
            QVERIFY2(server.port() != 0, qPrintable(server.log()));
            FtpEndpoint endpoint;
            endpoint.host = QStringLiteral("127.0.0.1");
            endpoint.port = server.port();
            endpoint.user = ServerUser;
            endpoint.password = ServerPassword;
            endpoint.connectTimeoutSeconds = endpoint.stallTimeoutSeconds = 5;
            const QString archive = local.filePath(QStringLiteral("shuji.zip"));
            QVERIFY(writeBytes(archive, round.archive));
            // The client is used directly, without a worker or commands.
            FtpClient client(endpoint);
            QVERIFY2(client.connect(), qPrintable(client.lastError()));
            // The path starts from the client's serverDirectory(), and the upload and download
            // below both use it.
            const QString remote = client.serverDirectory() + QStringLiteral("WEB/beifen/") + Account +
                                   QStringLiteral("/shuji.zip");
            // upload() returns true only in the rounds that are not cut.
            QCOMPARE(client.upload(archive, remote), !round.cut);
            if (round.cut)
                QCOMPARE(client.lastError(), QStringLiteral("传输中途连接断开，备份没有传完。"));
            const QString downloaded = local.filePath(QStringLiteral("书籍.zip"));
            // checkWhole is handed to download() as its test of a whole archive, the same one each
            // round's expectation relies on.
            QVERIFY2(client.download(remote, downloaded,
                                     [](const QString& path) { return BooksArchive::checkWhole(path); }),
                     qPrintable(client.lastError()));
            QCOMPARE(readBytes(downloaded), round.downloaded);
            // No notice may be left for the author in any round.
            QCOMPARE(client.notice(), QString());
            client.disconnect();
            // Never more than the two copies and the marker that names the newest.
            const QStringList names = QDir(folder).entryList(QDir::Files);
            // Besides the count, there must be no shuji.zip.part left in the folder.
            QVERIFY2(names.size() <= 3 && !names.contains(QStringLiteral("shuji.zip.part")),
                     qPrintable(names.join(u' ')));
        }
    }
};

// QTEST_MAIN runs under a QApplication, which the fixture's windows and the 取消 button need.
QTEST_MAIN(TestTransferMessages)
#include "test_transfer_messages.moc"
