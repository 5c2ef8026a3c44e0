// The five commands of 云存 in a whole 砚舟: questions, account files,
// messages, sheet texts and files, against our own server on 127.0.0.1.

#include "../support/file_bytes.h"
#include "editor/sheet_facet.h"
#include "ftpd_process.h"
#include "platform/gbk_text.h"
#include "shell/app_fixture.h"
#include "transfer/cloud_settings.h"
#include "transfer/cloud_settings_dialog.h"
#include "transfer/transfer_commands.h"
#include "transfer/transfer_progress_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>

using namespace yz::transfer;
using namespace ftpd_test;

using yz::test::readBytes;
using yz::test::writeBytes;

// One FTP server process serves every test function, started once with an empty root. Each test
// builds its own AppFixture, so settings, account files and prompter answers start fresh, while
// uploads pile up in the shared root. Every upload goes to its own account's folder (penname,
// canceller or Account), so tests do not read one another's archives.
class TestTransferCommands : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder the server exposes; the cloud route writes under WEB/beifen and the local route
    // under beifen.
    QString m_serverRoot;
    std::unique_ptr<ServerProcess> m_server;

    // Runs one command and waits for its transfer (if one starts) to end.
    static bool runTransfer(AppFixture& fx, void (TransferCommands::*command)()) {
        TransferCommands* transfers = fx.app->transfer();
        // The spy exists before the command runs, so an end signalled during the call is still
        // counted; false after 60 seconds with no end, which also covers a command that starts
        // nothing.
        QSignalSpy ended(transfers, &TransferCommands::transferEnded);
        (transfers->*command)();
        return ended.wait(60000);
    }

    // Writes the settings file that the transfer commands read, pointing at the shared server with
    // the test account; the settings path comes from the fixture's data folder.
    void pointCloudAtServer(AppFixture& fx, bool passive = false) {
        FtpEndpoint endpoint;
        endpoint.host = QStringLiteral("127.0.0.1");
        endpoint.port = m_server->port();
        endpoint.user = Account;
        endpoint.password = Password;
        endpoint.passive = passive;
        QVERIFY(CloudSettings::save(CloudSettings::filePath(fx.app->dataDir()), endpoint));
    }

    // Commands report their progress in the current sheet's name, so tests read their last status
    // from it.
    static QString sheetName(AppFixture& fx) { return fx.editor()->sheetFacet()->currentSheetName(); }
    // A download's message says where the archive went.
    static QString downloaded(const yz::DataDir& data) {
        // Built from the fixture's own archive path, so the expected text follows wherever DataDir
        // puts the download.
        return QStringLiteral("下载备份成功！\n书籍.zip已保存到：") + data.downloadedArchive();
    }

private Q_SLOTS:
    // Runs once before every test function; a server that fails to start leaves its port at 0, and
    // its log becomes the failure message.
    void initTestCase() {
        // An empty access folder, as a new author's server has: the first
        // upload of each route makes its folders.
        m_serverRoot = m_dir.filePath(QStringLiteral("server"));
        QDir().mkpath(m_serverRoot);
        const QString config = m_dir.filePath(QStringLiteral("ftpd.ini"));
        QVERIFY(writeConfig(programPath(), config, m_serverRoot));
        m_server = std::make_unique<ServerProcess>(programPath(), config);
        QVERIFY2(m_server->port() != 0, qPrintable(m_server->log()));
    }

    void cloudUploadThenDownload() {
        AppFixture fx;
        pointCloudAtServer(fx);
        const yz::DataDir& data = fx.app->dataDir();
        // One chapter in the books folder gives the archive something to pack.
        QVERIFY(writeBytes(data.books() + QStringLiteral("/我的书/第一卷/第1章.ewd"), "chapter"));

        // Answers the account prompt that the first cloud upload opens; the checks below fix its
        // text, title and offered default.
        fx.prompter.queueInput(QStringLiteral("penname"));
        QVERIFY(runTransfer(fx, &TransferCommands::cloudUpload));
        const auto& asked = fx.prompter.shown().first().input;
        QCOMPARE(asked.prompt, QStringLiteral("输入云服务器账号，为英文名，为自己所能记住的任意字母。"));
        QCOMPARE(asked.title, QStringLiteral("输入账号："));
        QCOMPARE(asked.initialText, QStringLiteral("inkfan"));
        // The answer is stored as the account file, which is why the download below queues no
        // input.
        QCOMPARE(readBytes(data.cloudAccountFile()), QByteArray("penname"));
        QCOMPARE(sheetName(fx), QStringLiteral("正在上传云备份：已上传"));
        QCOMPARE(fx.prompter.messageTexts(), QStringList{QStringLiteral("上传备份成功！")});
        QCOMPARE(fx.prompter.shown().last().message.caption, QStringLiteral("信息："));
        // The cloud route puts each account's archive at WEB/beifen/<account>/shuji.zip, and the
        // server copy must equal the local archive byte for byte.
        const QString remote = m_serverRoot + QStringLiteral("/WEB/beifen/penname/shuji.zip");
        QCOMPARE(readBytes(remote), readBytes(data.booksArchive()));

        // The second transfer asks nothing: the account comes from its file.
        fx.prompter.clear();
        QVERIFY(runTransfer(fx, &TransferCommands::cloudDownload));
        QCOMPARE(fx.prompter.messageTexts(), QStringList{downloaded(data)});
        QCOMPARE(sheetName(fx), QStringLiteral("正在从云备份下载：已下载"));
        QCOMPARE(readBytes(data.downloadedArchive()), readBytes(remote));
        // The chapter is still there after the download, so downloading does not empty the books
        // folder.
        QCOMPARE(readBytes(data.books() + QStringLiteral("/我的书/第一卷/第1章.ewd")), QByteArray("chapter"));
    }

    // Each row gives the stored account, whether settings exist, which command runs, and the one
    // message expected: no settings file on upload, and an account with nothing on the server on
    // download.
    void cloudFailuresSayWhatFailed_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<QString>("message");
        QTest::newRow("no settings file") << "inkfan" << false << true
                                          << "连接FTP服务器失败\n还没有设置云服务器：请先在“云存 › "
                                             "云备份设置…”中填写服务器地址、账号和密码。";
        QTest::newRow("nothing uploaded yet")
            << "newcomer" << true << false
            << "下载失败\n服务器上没有这个账号的备份（还没有上传过），或没有读取的权限。";
    }
    void cloudFailuresSayWhatFailed() {
        QFETCH(QString, account);
        QFETCH(bool, configured);
        QFETCH(bool, upload);
        QFETCH(QString, message);
        AppFixture fx;
        if (configured)
            pointCloudAtServer(fx);
        // A previous download that a failed transfer must leave untouched; the last comparison
        // checks it.
        QVERIFY(writeBytes(fx.app->dataDir().downloadedArchive(), "earlier"));
        QVERIFY(yz::transfer::writeAccountFile(fx.app->dataDir().cloudAccountFile(), account));
        if (configured) {
            QVERIFY(
                runTransfer(fx, upload ? &TransferCommands::cloudUpload : &TransferCommands::cloudDownload));
        } else {
            // Nothing to connect to: said at once, no transfer starts.
            fx.app->transfer()->cloudUpload();
            // With no settings no worker is created, so there is no end signal to wait for and the
            // message is already shown.
            QVERIFY(!fx.app->transfer()->uploadWorker());
        }
        QCOMPARE(fx.prompter.messageTexts(), QStringList{message});
        QCOMPARE(readBytes(fx.app->dataDir().downloadedArchive()), QByteArray("earlier"));
    }

    // nullopt stands for a cancelled prompt, which shows nothing. A name reaching into another
    // account's folder and an empty name both get the account-rule message.
    void accountAnswersThatStartNoTransfer_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("cancel") << std::optional<QString>() << QStringList();
        QTest::newRow("another account's folder")
            << std::optional<QString>(QStringLiteral("../inkfan"))
            << QStringList{
                   QStringLiteral("账号只能由1到64个英文字母、数字、“.”、“_”或“-”组成，且不能只有“.”。")};
        QTest::newRow("empty") << std::optional<QString>(QString())
                               << QStringList{QStringLiteral(
                                      "账号只能由1到64个英文字母、数字、“.”、“_”或“-”组成，且不能只有“.”。")};
    }
    void accountAnswersThatStartNoTransfer() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QStringList, messages);
        AppFixture fx;
        pointCloudAtServer(fx);
        fx.prompter.queueInput(answer);
        fx.app->transfer()->cloudUpload();
        QVERIFY(!fx.app->transfer()->uploadWorker());
        // A rejected or cancelled answer writes no account file, so the next upload asks again.
        QVERIFY(!QFile::exists(fx.app->dataDir().cloudAccountFile()));
        QCOMPARE(fx.prompter.messageTexts(), messages);
    }

    void cancelWritesNothing() {
        AppFixture fx;
        pointCloudAtServer(fx);
        const yz::DataDir& data = fx.app->dataDir();
        // Enough to pack for a while.
        QByteArray big(8 << 20, 'x');
        for (int i = 0; i < 30; ++i)
            writeBytes(data.books() + QStringLiteral("/书/卷/%1.ewd").arg(i), big);
        // The earlier archive must survive a cancel: packing that is cut short must not replace
        // it.
        QVERIFY(writeBytes(data.booksArchive(), "earlier archive"));
        QVERIFY(yz::transfer::writeAccountFile(data.cloudAccountFile(), QStringLiteral("canceller")));
        TransferCommands* transfers = fx.app->transfer();
        QSignalSpy ended(transfers, &TransferCommands::transferEnded);
        transfers->cloudUpload();
        // QPointer turns null when the window deletes itself; the final retrying check waits for
        // that.
        QPointer<TransferProgressWindow> window = transfers->progressWindow();
        QVERIFY(window && window->isVisible());
        // Not modal, so the main window stays usable while a transfer runs.
        QVERIFY(!window->isModal());
        window->findChild<QPushButton*>(QStringLiteral("取消传输"))->click();
        QVERIFY(ended.wait(60000));
        // transferEnded carries the outcome as its first argument; a cancel shows no message.
        QCOMPARE(ended.first().first().value<TransferOutcome>(), TransferOutcome::Cancelled);
        QVERIFY(fx.prompter.messageTexts().isEmpty());
        QCOMPARE(readBytes(data.booksArchive()), QByteArray("earlier archive"));
        QVERIFY(!QFile::exists(m_serverRoot + QStringLiteral("/WEB/beifen/canceller/shuji.zip")));
        QTRY_VERIFY(!window);
    }

    void shutDownCancelsTransfersWithinTwoSeconds() {
        // Accepts connections but sends no greeting, so the upload stays stuck waiting for the
        // server.
        QTcpServer silent; // accepts and never greets
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        AppFixture fx;
        FtpEndpoint endpoint;
        endpoint.host = QStringLiteral("127.0.0.1");
        endpoint.port = silent.serverPort();
        QVERIFY(CloudSettings::save(CloudSettings::filePath(fx.app->dataDir()), endpoint));
        QVERIFY(
            yz::transfer::writeAccountFile(fx.app->dataDir().cloudAccountFile(), QStringLiteral("inkfan")));
        TransferCommands* transfers = fx.app->transfer();
        transfers->cloudUpload();
        QPointer<TransferWorker> worker = transfers->uploadWorker();
        QVERIFY(worker && worker->isRunning());
        // Gives the worker time to connect and start waiting on the silent server before the
        // window closes.
        QTest::qWait(300);
        QElapsedTimer timer;
        timer.start();
        fx.window()->close();
        // Closing the main window must cancel and wait for the worker within 2.5 seconds;
        // afterwards the worker is either deleted or finished with its cancel flag set.
        QVERIFY(timer.elapsed() < 2500);
        QVERIFY(!worker || worker->isFinished());
        QVERIFY(!worker || worker->cancelRequested());
    }

    // Fields the dialog does not show (stall timeout, CA file) must come through accept unchanged.
    void settingsDialogTestsAndKeepsTheEndpoint() {
        AppFixture fx;
        // What the dialog does not show survives it.
        FtpEndpoint earlier;
        earlier.stallTimeoutSeconds = 7;
        earlier.caFile = QStringLiteral("/etc/砚舟/ca.pem");
        QVERIFY(CloudSettings::save(CloudSettings::filePath(fx.app->dataDir()), earlier));
        fx.action(yz::app::Command::CloudSettings)->trigger();
        CloudSettingsDialog* dialog = fx.app->transfer()->cloudSettingsDialog();
        QVERIFY(dialog && dialog->isVisible());
        dialog->findChild<QLineEdit*>(QStringLiteral("服务器地址"))->setText(QStringLiteral("127.0.0.1"));
        dialog->findChild<QSpinBox*>(QStringLiteral("端口"))->setValue(m_server->port());
        dialog->findChild<QLineEdit*>(QStringLiteral("用户名"))->setText(Account);
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("密码"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);

        // Tests a wrong password, then the right one; testFinished's first argument is the result,
        // and the result text starts with the success or failure wording.
        for (const bool right : {false, true}) {
            password->setText(right ? Password : QStringLiteral("wrong"));
            QSignalSpy tested(dialog, &CloudSettingsDialog::testFinished);
            dialog->testConnection();
            QVERIFY(tested.wait(30000));
            QCOMPARE(tested.first().first().toBool(), right);
            QVERIFY(dialog->testResult().startsWith(right ? QStringLiteral("连接成功")
                                                          : QStringLiteral("连接FTP服务器失败")));
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("WebDAV地址"))
            ->setText(QStringLiteral("https://dav.jianguoyun.com/dav/"));
        dialog->accept();
        const QString file = CloudSettings::filePath(fx.app->dataDir());
        QCOMPARE(CloudSettings::load(file).webdavUrl, QStringLiteral("https://dav.jianguoyun.com/dav/"));
        QCOMPARE(CloudSettings::load(file).password, Password);
        QCOMPARE(CloudSettings::load(file).port, m_server->port());
        QCOMPARE(CloudSettings::load(file).stallTimeoutSeconds, 7);
        QCOMPARE(CloudSettings::load(file).caFile, earlier.caFile);
        // 0x0077 masks every group and other permission bit, so only the owner may read the file
        // that holds the password.
        QCOMPARE(QFile::permissions(file) & 0x0077, QFileDevice::Permissions{});
    }

    void localRoute() {
        AppFixture fx;
        TransferCommands* transfers = fx.app->transfer();
        const yz::DataDir& data = fx.app->dataDir();
        QStringList started;
        // The starter only records the program instead of launching it, and the resolver fixes the
        // address shown in the instructions.
        transfers->setProgramStarter([&started](const QString& program) {
            started << program;
            return true;
        });
        transfers->setLocalAddressResolver([] { return QStringLiteral("127.0.0.1"); });

        transfers->startLocalServer();
        QCOMPARE(started, QStringList{data.ftpServerProgram()});
        const QString instructions = fx.prompter.messageTexts().value(0);
        // The instructions are eight lines separated by CRLF.
        QCOMPARE(instructions.split(QStringLiteral("\r\n")).size(), 8);
        QVERIFY(instructions.startsWith(
            QStringLiteral("1、端口请不要更改，为默认21，更改后将无法连接成功。\r\n2、")));
        QVERIFY(instructions.endsWith(QStringLiteral("提示：若账户密码更改需重新设置。")));
        // True for the test's own executable and false for the server program, whose start was
        // only recorded.
        QVERIFY(!TransferCommands::isProgramRunning(QStringLiteral("FTP本地服务器.exe")));
        QVERIFY(TransferCommands::isProgramRunning(
            QFileInfo(QCoreApplication::applicationFilePath()).fileName()));

        // No server at the saved port yet.
        yz::ftpd::ServerSettings beside;
        // Nothing listens on port 1, so the first local upload fails to connect and reports it.
        beside.port = 1; // nothing listens there
        QVERIFY(beside.save(yz::ftpd::ServerSettings::defaultFileFor(data.ftpServerProgram())));
        fx.prompter.clear();
        // Answers the account prompt, then the password prompt; the second shown prompt is the
        // password one, with masked input.
        fx.prompter.queueInput(Account);
        fx.prompter.queueInput(Password);
        QVERIFY(runTransfer(fx, &TransferCommands::localUpload));
        QCOMPARE(fx.prompter.messageTexts(),
                 QStringList{QStringLiteral("连接本地服务器失败，请设置砚舟文件夹内的FTP本地服务器！\n"
                                            "无法连接到服务器：地址或端口不对，或服务器没有运行。")});
        QCOMPARE(fx.prompter.shown().at(1).input.title, QStringLiteral("输入密码："));
        QVERIFY(fx.prompter.shown().at(1).input.password);
        // The account is stored as UTF-8 and the password as GBK bytes, in a file with no group or
        // other permissions.
        QCOMPARE(readBytes(data.localAccountFile()), Account.toUtf8());
        QCOMPARE(readBytes(data.localPasswordFile()), yz::GbkText::encode(Password));
        QCOMPARE(QFile::permissions(data.localPasswordFile()) & 0x0077, QFileDevice::Permissions{});

        // Pointing the saved port at the shared server; account and password now come from their
        // files, so nothing is queued.
        beside.port = m_server->port();
        QVERIFY(beside.save(yz::ftpd::ServerSettings::defaultFileFor(data.ftpServerProgram())));
        writeBytes(data.books() + QStringLiteral("/书/卷/章.ewd"), "local");
        fx.prompter.clear();
        QVERIFY(runTransfer(fx, &TransferCommands::localUpload));
        QCOMPARE(fx.prompter.messageTexts(), QStringList{QStringLiteral("上传备份成功！")});
        QCOMPARE(sheetName(fx), QStringLiteral("正在上传本地FTP备份：已上传"));
        // The local route stores the archive at beifen/<account>/shuji.zip, with no WEB folder.
        const QString remote =
            m_serverRoot + QStringLiteral("/beifen/") + Account + QStringLiteral("/shuji.zip");
        QCOMPARE(readBytes(remote), readBytes(data.booksArchive()));

        fx.prompter.clear();
        QVERIFY(runTransfer(fx, &TransferCommands::localDownload));
        QCOMPARE(fx.prompter.messageTexts(), QStringList{downloaded(data)});
        QCOMPARE(sheetName(fx), QStringLiteral("正在从本地FTP备份下载：已完成"));
        QCOMPARE(readBytes(data.downloadedArchive()), readBytes(remote));
    }
};

// Builds the application object and runs the private slots in declaration order, initTestCase
// first.
QTEST_MAIN(TestTransferCommands)
#include "test_transfer_commands.moc"
