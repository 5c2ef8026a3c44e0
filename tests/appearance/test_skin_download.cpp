// The skin-pack download against a real HTTP server on 127.0.0.1: good
// pictures, every kind of bad answer, cancel, and the start-up rule.
#include "../support/command_paths.h"
#include "app_fixture.h"
#include "local_http_server.h"

#include "appearance/appearance_commands.h"
#include "appearance/built_in_skins.h"
#include "appearance/http_fetcher.h"
#include "appearance/picture_box.h"
#include "appearance/skin_pack.h"
#include "appearance/skin_sources.h"
#include "editor/page_facet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <thread>

using yz::appearance::AppearanceCommands;
using yz::appearance::BuiltInSkins;
using yz::appearance::SkinPack;
using yz::appearance::SkinSources;
using Route = LocalHttpServer::Route;
using Kind = LocalHttpServer::Kind;
using Outcome = yz::appearance::SkinPackInstaller::Outcome;

namespace {

// Short bounds, so a stalled server costs a second or two.
void pointSkinsAt(const yz::DataDir& dir, const QStringList& urls) {
    QDir().mkpath(dir.root());
    QSettings settings(dir.skinSources(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("skins"));
    for (int i = 0; i < urls.size(); ++i)
        settings.setValue(QStringLiteral("url%1").arg(i + 1), urls.at(i));
    settings.setValue(QStringLiteral("connectTimeoutMs"), 1000);
    settings.setValue(QStringLiteral("totalTimeoutMs"), 2500);
    settings.setValue(QStringLiteral("stallSeconds"), 1);
    settings.setValue(QStringLiteral("maxBytes"), 2 * 1024 * 1024);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Five good routes serving the built-in pictures in reverse order, so each
// file can be told from the picture the program would put there itself.
QStringList goodRoutes(LocalHttpServer& server) {
    QStringList urls;
    for (int i = 0; i < 5; ++i) {
        const QByteArray path = "/skin" + QByteArray::number(i) + ".jpg";
        server.route(path, Route{Kind::Body, BuiltInSkins::jpeg(4 - i)});
        urls << server.url(path);
    }
    return urls;
}

} // namespace

class TestSkinDownload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addressesThatMayBeFetched_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://img.example.cn/a.jpg" << true;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080/a.jpg" << true;
        QTest::newRow("http localhost") << "http://localhost/a.jpg" << true;
        QTest::newRow("http elsewhere") << "http://img.example.cn/a.jpg" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/a.jpg" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("garbage") << "::not a url" << false;
    }
    void addressesThatMayBeFetched() {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(SkinSources::isAllowed(QUrl(url)), allowed);
        QVERIFY(SkinSources::isAllowed(SkinSources::defaults().urls.constFirst()));
    }

    // Fetched in order, held in the picture boxes, written byte for byte.
    void goodPicturesLandInTheirFiles() {
        AppFixture fx;
        LocalHttpServer server;
        pointSkinsAt(fx.app->dataDir(), goodRoutes(server));
        const auto report = fx.app->appearance()->downloadSkinPack();
        QVERIFY(report);
        QCOMPARE(report->count(Outcome::Fetched), 5);
        for (int i = 0; i < 5; ++i) {
            const QByteArray expected = BuiltInSkins::jpeg(4 - i);
            QCOMPARE(readAll(SkinPack::filePath(fx.app->dataDir(), i)), expected);
            auto* box =
                fx.window()->findChild<yz::appearance::PictureBox*>(SkinPack::skins().at(i).pictureBox);
            QVERIFY(box);
            QVERIFY(box->isHidden());
            QCOMPARE(box->size(), QSize(56, 24));
            QCOMPARE(box->data(), expected);
        }
        QCOMPARE(server.requests(), 5);
    }

    // Whatever a server does wrong, no skin becomes an empty or broken file:
    // an existing picture stays, a missing one gets the program's own, and
    // the whole download keeps within its bounds.
    void badAnswersNeverLeaveEmptyFiles_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("error status") << int(Kind::Status) << 500 << QByteArray();
        QTest::newRow("not found") << int(Kind::Status) << 404 << QByteArray();
        QTest::newRow("redirect loop") << int(Kind::RedirectToSelf) << 0 << QByteArray();
        QTest::newRow("html") << int(Kind::Body) << 200 << QByteArray("<html><body>登录</body></html>");
        QTest::newRow("truncated") << int(Kind::Truncated) << 200 << BuiltInSkins::jpeg(0).left(4000);
        QTest::newRow("100 MB announced") << int(Kind::Huge) << 200 << QByteArray();
        QTest::newRow("endless body") << int(Kind::Endless) << 200 << QByteArray();
        QTest::newRow("stalled server") << int(Kind::Stall) << 0 << QByteArray();
    }
    void badAnswersNeverLeaveEmptyFiles() {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        AppFixture fx;
        const yz::DataDir& dir = fx.app->dataDir();
        LocalHttpServer server;
        server.route("/bad", Route{Kind(kind), body, "text/html", status});
        QStringList urls(5, server.url("/bad"));
        pointSkinsAt(dir, urls);
        // 古言色 was fetched before and is a good picture; 浅黄色 is an empty
        // file left by an earlier version; the others are missing.
        QDir().mkpath(dir.skins());
        const QByteArray earlier = BuiltInSkins::jpeg(4);
        QFile(SkinPack::filePath(dir, 1)).open(QIODevice::WriteOnly);
        {
            QFile file(SkinPack::filePath(dir, 1));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlier);
            QFile empty(SkinPack::filePath(dir, 2));
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }

        QElapsedTimer clock;
        clock.start();
        const auto report = fx.app->appearance()->downloadSkinPack();
        // Five fetches, each bounded by 2.5 s; far less than a hang.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(report);
        QCOMPARE(report->count(Outcome::Fetched), 0);
        QCOMPARE(report->outcomes.at(1), Outcome::Kept);
        QCOMPARE(readAll(SkinPack::filePath(dir, 1)), earlier);
        for (int i : {0, 2, 3, 4}) {
            QCOMPARE(report->outcomes.at(i), Outcome::BuiltIn);
            QCOMPARE(readAll(SkinPack::filePath(dir, i)), BuiltInSkins::jpeg(i));
        }
        // Every skin item works afterwards.
        for (const SkinPack::Skin& skin : SkinPack::skins()) {
            fx.action(yz::app::Command::ColourWhite)->trigger();
            fx.action(yz::test::commandAt(QStringLiteral("管理(&W)/更换底图皮肤/") + skin.item))->trigger();
            QVERIFY2(fx.editor()->pageFacet()->hasBackgroundPicture(), qPrintable(skin.item));
        }
    }

    // The progress window names the picture on its way; its 取消 stops the
    // download and nothing is written.
    void cancelWritesNothing() {
        AppFixture fx;
        const yz::DataDir& dir = fx.app->dataDir();
        LocalHttpServer server;
        QStringList urls = goodRoutes(server);
        server.route("/stall", Route{Kind::Stall, {}, {}, 200});
        urls[1] = server.url("/stall");
        QDir().mkpath(dir.root());
        QSettings(dir.skinSources(), QSettings::IniFormat).setValue(QStringLiteral("skins/url2"), urls[1]);
        QSettings(dir.skinSources(), QSettings::IniFormat).setValue(QStringLiteral("skins/url1"), urls[0]);

        QString named;
        bool pressed = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* progress = fx.window()->findChild<QProgressDialog*>(QStringLiteral("底图包下载进度"));
            if (!progress || !progress->isVisible() || pressed)
                return;
            named = progress->labelText();
            if (!named.contains(QStringLiteral("古言色")))
                return; // the first, good picture is still on its way
            auto* cancel = progress->findChild<QPushButton*>();
            QVERIFY(cancel);
            QCOMPARE(cancel->text(), QStringLiteral("取消"));
            pressed = true;
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        poll.start(20);
        QElapsedTimer clock;
        clock.start();
        const auto report = fx.app->appearance()->downloadSkinPack();
        QVERIFY(pressed);
        QVERIFY(named.contains(QStringLiteral("（2/5）")));
        QVERIFY(!report);
        QVERIFY(clock.elapsed() < 10000); // the default stall bound is 10 s
        QVERIFY(!QFileInfo::exists(dir.skins()));
        QVERIFY(!fx.window()->statusBar()->currentMessage().isEmpty());
    }

    // A server whose certificate nobody vouches for gets no request at all.
    void untrustedCertificateIsRefused() {
        QTemporaryDir keys;
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                       keys.filePath("key.pem"), "-out", keys.filePath("cert.pem")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            QSKIP("openssl could not make a test certificate");
        if (!QSslSocket::supportsSsl())
            QSKIP("Qt has no TLS backend here");
        QFile certFile(keys.filePath("cert.pem"));
        QFile keyFile(keys.filePath("key.pem"));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        LocalHttpServer server(QSslCertificate(&certFile), QSslKey(&keyFile, QSsl::Rsa));
        server.route("/a.jpg", Route{Kind::Body, BuiltInSkins::jpeg(0), "image/jpeg", 200});
        QVERIFY(server.url("/a.jpg").startsWith(QStringLiteral("https://")));

        yz::appearance::HttpFetcher::Limits limits;
        limits.totalTimeoutMs = 5000;
        std::atomic_bool cancel{false};
        yz::appearance::HttpFetcher::Result result;
        std::atomic_bool done{false};
        std::thread worker([&] {
            result = yz::appearance::HttpFetcher::fetch(QUrl(server.url("/a.jpg")), limits, &cancel);
            done = true;
        });
        // The server answers on this thread, so it keeps running while waiting.
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
        worker.join();
        QVERIFY(!result.ok);
        QCOMPARE(result.error, QStringLiteral("安全连接失败"));
        QCOMPARE(server.requests(), 0);
    }

    // Offline, start-up creates no folder; online, it downloads once, while
    // the folder is missing.
    void startUpDownloadsOnlyOnlineAndOnce() {
        {
            AppFixture offline;
            QVERIFY(!QFileInfo::exists(offline.app->dataDir().skins()));
        }
        QTemporaryDir run;
        const yz::DataDir dir(run.path());
        LocalHttpServer server;
        pointSkinsAt(dir, goodRoutes(server));
        yz::ScriptedPrompter prompter;
        yz::RecordingLauncher launcher;
        yz::FixedClock clock{QDateTime(QDate(2019, 5, 1), QTime(21, 30, 0))};
        yz::FixedConnectivity online{true};
        for (int start = 0; start < 2; ++start) {
            yz::app::Application app(run.path(), yz::app::AppServices{&prompter, &launcher, &clock, &online});
            app.start();
            QCOMPARE(server.requests(), 5);
            for (int i = 0; i < 5; ++i)
                QCOMPARE(readAll(SkinPack::filePath(dir, i)), BuiltInSkins::jpeg(4 - i));
        }
    }
};

QTEST_MAIN(TestSkinDownload)
#include "test_skin_download.moc"
