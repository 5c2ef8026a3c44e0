// 砚舟 started in an empty run directory writes the server program into its
// data folder, ready to run; and that very file serves.

#include "../shell/app_fixture.h"
#include "ftpd_process.h"
#include "platform/data_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

using namespace ftpd_test;

class TestFtpdStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startUpWritesARunnableServer() {
        AppFixture fixture;
        const yz::DataDir dir(fixture.run.path());
        const QString program = dir.ftpServerProgram();
        QVERIFY(program.endsWith(QStringLiteral("砚舟/FTP本地服务器.exe")));
        const QFileInfo info(program);
        QVERIFY(info.isFile());
        QVERIFY(info.permissions() & QFileDevice::ExeOwner);
        QFile written(program), built(QStringLiteral(YZ_EMBEDDED_PROGRAM));
        QVERIFY(written.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll() == built.readAll());
        QCOMPARE(QDir(dir.root()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("FTP")).size(),
                 1);

        const QString config = fixture.file(QStringLiteral("server.ini"));
        QVERIFY(writeConfig(program, config, fixture.run.path()));
        ServerProcess server(program, config);
        QVERIFY2(server.port(), qPrintable(server.log()));
        QTcpSocket client;
        client.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        QVERIFY(client.waitForReadyRead(10000));
        QVERIFY(client.readAll().startsWith("220 "));
    }
};

QTEST_MAIN(TestFtpdStartup)
#include "test_ftpd_startup.moc"
