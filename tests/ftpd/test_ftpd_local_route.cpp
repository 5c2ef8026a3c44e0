// The local backup route end to end: the server program that start-up wrote
// into the data folder, set up through its settings file beside it and
// started with --serve; then 本地FTP上传 and 本地FTP下载 from the menu.

#include "../shell/app_fixture.h"
#include "../support/file_bytes.h"
#include "ftpd_process.h"
#include "platform/data_dir.h"
#include "transfer/books_archive.h"
#include "transfer/transfer_commands.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>

using namespace ftpd_test;
using yz::transfer::BooksArchive;
using yz::transfer::TransferCommands;

using yz::test::readBytes;
using yz::test::writeBytes;

class TestFtpdLocalRoute : public QObject {
    Q_OBJECT

    static bool run(AppFixture& fx, yz::app::Command item) {
        QSignalSpy ended(fx.app->transfer(), &TransferCommands::transferEnded);
        fx.action(item)->trigger();
        return ended.wait(60000);
    }

private Q_SLOTS:
    void uploadAndDownloadThroughOurServer() {
        AppFixture fx;
        const yz::DataDir& data = fx.app->dataDir();
        const QString program = data.ftpServerProgram();
        QVERIFY(QFileInfo(program).isExecutable());

        // The author's set-up: account, password, access folder, and a free
        // port in the settings file that both the server and 砚舟 read.
        const QString access = fx.file(QStringLiteral("访问目录"));
        // Freshly set up: the access folder is empty, the first upload makes beifen/.
        QVERIFY(QDir().mkpath(access));
        const QString config = yz::ftpd::ServerSettings::defaultFileFor(program);
        QVERIFY(writeConfig(program, config, access));
        yz::ftpd::ServerSettings settings = yz::ftpd::ServerSettings::load(config);
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        settings.port = probe.serverPort();
        settings.address.clear(); // as earlier versions wrote it: now this machine only
        probe.close();
        QVERIFY(settings.save(config));
        ServerProcess server(program, config, {}, false);
        QVERIFY2(server.port() == settings.port, qPrintable(server.log()));
        // The machine's name resolves to 127.0.1.1 on Debian, where nothing
        // listens: the route reaches the server where it listens, this machine's 127.0.0.1.
        fx.app->transfer()->setLocalAddressResolver([] { return QStringLiteral("127.0.1.1"); });

        QByteArray chapter(3 << 20, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(chapter.data()), chapter.size() / 4);
        QVERIFY(writeBytes(data.books() + QStringLiteral("/长夜书/第一卷/第1章.ewd"), chapter));
        QVERIFY(writeBytes(data.books() + QStringLiteral("/长夜书/简介.txt"), "一个故事"));
        QVERIFY(QDir().mkpath(data.books() + QStringLiteral("/空书")));

        fx.prompter.queueInput(Account);
        fx.prompter.queueInput(Password);
        QVERIFY(run(fx, yz::app::Command::LocalUpload));
        QCOMPARE(fx.prompter.messageTexts(), QStringList{QStringLiteral("上传备份成功！")});
        const QString remote = access + QStringLiteral("/beifen/") + Account + QStringLiteral("/shuji.zip");
        const QByteArray sent = readBytes(data.booksArchive());
        QCOMPARE(readBytes(remote), sent);
        const QStringList entries = BooksArchive::entryNames(remote);
        for (const QString& entry : {QStringLiteral("长夜书/"), QStringLiteral("长夜书/第一卷/"),
                                     QStringLiteral("长夜书/第一卷/第1章.ewd"),
                                     QStringLiteral("长夜书/简介.txt"), QStringLiteral("空书/")})
            QVERIFY2(entries.contains(entry), qPrintable(entry));

        // The archive comes back byte for byte; the books folder is not touched.
        fx.prompter.clear();
        QVERIFY(run(fx, yz::app::Command::LocalDownload));
        QCOMPARE(
            fx.prompter.messageTexts(),
            QStringList{QStringLiteral("下载备份成功！\n书籍.zip已保存到：") + data.downloadedArchive()});
        QCOMPARE(readBytes(data.downloadedArchive()), sent);
        QCOMPARE(readBytes(data.books() + QStringLiteral("/长夜书/第一卷/第1章.ewd")), chapter);

        server.process().terminate();
        QVERIFY(server.waitForExit());
        QCOMPARE(server.process().exitCode(), 0);
    }
};

QTEST_MAIN(TestFtpdLocalRoute)
#include "test_ftpd_local_route.moc"
