// The server program driven by libcurl, the client 砚舟 itself uses: byte for
// byte transfers in every data connection mode, and the program's life on the
// command line (--serve until a signal, --set-login, a port that is taken).

#include "ftpd_process.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace ftpd_test;

namespace {

// libcurl write callback that appends each downloaded block to a QByteArray. Returning a count
// other than size*count would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* sink) {
    static_cast<QByteArray*>(sink)->append(data, qsizetype(size * count));
    return size * count;
}

// Read cursor for an upload: `at` is the offset of the next byte still to send.
struct Source {
    QByteArray bytes;
    qsizetype at = 0;
};

// Copies as much as fits in libcurl's buffer from the cursor onward. Once `at` reaches the end it
// returns 0, which libcurl takes as the end of the upload.
size_t supply(char* buffer, size_t size, size_t count, void* source) {
    auto* s = static_cast<Source*>(source);
    const qsizetype n = qMin(qsizetype(size * count), s->bytes.size() - s->at);
    memcpy(buffer, s->bytes.constData() + s->at, size_t(n));
    s->at += n;
    return size_t(n);
}

// Epsv is libcurl's default passive mode. Pasv turns EPSV off, Eprt asks for active mode, and Port
// additionally turns EPRT off so that libcurl sends PORT.
enum class Mode { Epsv, Pasv, Eprt, Port };

// One transfer with a fresh easy handle; returns libcurl's result.
CURLcode transfer(quint16 port, const QString& path, Mode mode, const QString& password,
                  const QByteArray* upload, QByteArray* download) {
    CURL* curl = curl_easy_init();
    // Building the URL through QUrl percent-encodes the blanks and Chinese characters in the path,
    // so toEncoded yields a URL libcurl accepts.
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    url.setPath(path);
    const QByteArray encoded = url.toEncoded();
    const QByteArray user = Account.toUtf8(), pass = password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
    // A 10 s connect limit and a 60 s overall limit make a hung server fail the test instead of
    // blocking it.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    switch (mode) {
    case Mode::Epsv:
        break;
    case Mode::Pasv:
        curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
        break;
    case Mode::Eprt:
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "127.0.0.1");
        break;
    case Mode::Port:
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "127.0.0.1");
        curl_easy_setopt(curl, CURLOPT_FTP_USE_EPRT, 0L);
        break;
    }
    Source source;
    if (upload) {
        source.bytes = *upload;
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        // Makes libcurl create the missing folders along the path, such as "/beifen/作者 一", before
        // it stores the file.
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, supply);
        curl_easy_setopt(curl, CURLOPT_READDATA, &source);
        // Announces the upload's exact size before any data is read.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload->size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, download);
    }
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return result;
}

// The fixed seed produces the same bytes on every run, so a failure can be repeated.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20261213);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// An unreadable or missing file gives an empty array, which then compares unequal to any non-empty
// expectation.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Registers Mode so it can serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Mode)

class TestFtpdCurl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // libcurl's global state is set up once before any easy handle is made and torn down after the
    // last test.
    void initTestCase() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    void cleanupTestCase() { curl_global_cleanup(); }

    // Each test function gets a new temporary folder, an empty access folder with a Chinese name,
    // and a settings file holding the test login, so no state carries over between tests.
    void init() {
        m_dir.reset(new QTemporaryDir);
        m_root = m_dir->filePath(QStringLiteral("共享"));
        m_config = m_dir->filePath(QStringLiteral("ftpd.ini"));
        QVERIFY(QDir().mkpath(m_root));
        QVERIFY(writeConfig(programPath(), m_config, m_root));
    }

    void byteForByteInEveryMode_data() {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("EPSV") << Mode::Epsv;
        QTest::newRow("PASV") << Mode::Pasv;
        QTest::newRow("EPRT") << Mode::Eprt;
        QTest::newRow("PORT") << Mode::Port;
    }
    void byteForByteInEveryMode() {
        QFETCH(Mode, mode);
        ServerProcess server(programPath(), m_config);
        QVERIFY2(server.port(), qPrintable(server.log()));
        const QString path = QStringLiteral("/beifen/作者 一/书籍 第1卷.zip");
        // A 3 MiB file plus 17 bytes, so its size is not a round number.
        const QByteArray first = randomBytes(3 * 1024 * 1024 + 17);
        QCOMPARE(transfer(server.port(), path, mode, Password, &first, nullptr), CURLE_OK);
        // A second upload replaces the first one whole.
        const QByteArray second = first.left(1000) + "短";
        QCOMPARE(transfer(server.port(), path, mode, Password, &second, nullptr), CURLE_OK);
        QCOMPARE(fileBytes(m_root + path), second);
        // The large file is uploaded again so the download has a multi-megabyte body to check.
        QCOMPARE(transfer(server.port(), path, mode, Password, &first, nullptr), CURLE_OK);
        QByteArray back;
        QCOMPARE(transfer(server.port(), path, mode, Password, nullptr, &back), CURLE_OK);
        QCOMPARE(back.size(), first.size());
        QVERIFY(back == first);
        QByteArray missing;
        QCOMPARE(transfer(server.port(), QStringLiteral("/beifen/作者 一/无.zip"), mode, Password, nullptr,
                          &missing),
                 CURLE_REMOTE_FILE_NOT_FOUND);
        // Exactly one file remains in the folder, so the successful uploads left no temporary
        // files behind.
        QCOMPARE(QDir(m_root + QStringLiteral("/beifen/作者 一")).entryList(QDir::Files),
                 QStringList{QStringLiteral("书籍 第1卷.zip")});
    }

    // A server killed during an upload leaves its temporary file beside the
    // target. The next start removes those an hour old, and nothing else.
    void leftoversOfAKilledUploadGo() {
        const QString folder = m_root + QStringLiteral("/beifen/作者");
        QVERIFY(QDir().mkpath(folder));
        auto put = [](const QString& path, const QDateTime& modified) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("partial");
            file.flush(); // before the time is set, or the write would set it again
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        };
        // Two hours back, well past the one-hour age at which leftovers are removed.
        const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * 3600);
        put(folder + QStringLiteral("/.书籍.zip.upload-a1B2c3"), old);
        put(m_root + QStringLiteral("/.旧.zip.upload-Zz9yY8"), old);
        // Left a moment ago by a server killed then: it goes too, however new.
        put(folder + QStringLiteral("/.刚断的.zip.upload-Rr5tT6"), QDateTime::currentDateTime());
        // Being written by a running server, which holds its lock on it: it stays.
        put(folder + QStringLiteral("/.正在传.zip.upload-q7W8e9"), old);
        // Opening the file and taking an exclusive flock stands in for a server that is still
        // writing it. The clean-up must see the lock and keep the file.
        const int held =
            ::open(QFile::encodeName(folder + QStringLiteral("/.正在传.zip.upload-q7W8e9")).constData(),
                   O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);
        // The lock is held until the test returns, which is after the server has scanned the
        // folder.
        const auto release = qScopeGuard([held] { ::close(held); });
        // Its suffix does not have the six-character form of the other leftovers, so it is kept
        // although it is old.
        put(folder + QStringLiteral("/.书籍.zip.upload-too-long"), old);
        put(folder + QStringLiteral("/书籍.zip"), old);
        put(folder + QStringLiteral("/.hidden"), old);
        ServerProcess server(programPath(), m_config);
        QVERIFY2(server.port(), qPrintable(server.log()));
        // Three files go: the two old leftovers and the fresh one. QTRY polls because the clean-up
        // line can appear in the log after the start line that port() waited for.
        QTRY_VERIFY2(server.log().contains(QStringLiteral("已清除 3 个")), qPrintable(server.log()));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral(".hidden"), QStringLiteral(".书籍.zip.upload-too-long"),
                              QStringLiteral(".正在传.zip.upload-q7W8e9"), QStringLiteral("书籍.zip")}));
        // The leftover directly in the access folder's root is removed as well.
        QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/.旧.zip.upload-Zz9yY8")));
    }

    void serveUntilASignal_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void serveUntilASignal() {
        QFETCH(int, signalNumber);
        ServerProcess server(programPath(), m_config);
        QVERIFY2(server.port(), qPrintable(server.log()));
        // A listing first, so the log must contain a successful login before the stop.
        QByteArray listing;
        QCOMPARE(transfer(server.port(), QStringLiteral("/"), Mode::Epsv, Password, nullptr, &listing),
                 CURLE_OK);
        ::kill(pid_t(server.process().processId()), signalNumber);
        QVERIFY(server.waitForExit());
        QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.process().exitCode(), 0);
        const QString log = server.log();
        QVERIFY2(log.contains(QStringLiteral("登录成功")) && log.contains(QStringLiteral("FTP服务已停止")),
                 qPrintable(log));
        // The password must never appear in the server's log.
        QVERIFY(!log.contains(Password));
    }

    void setLoginKeepsOnlyAHash() {
        const QString password = QStringLiteral("新密码 with blanks");
        // The password is fed with a "\r\n" ending and contains blanks; the stored form must be an
        // argon2id hash, and the file must be unreadable to group and others.
        QCOMPARE(setLogin(programPath(), m_config, Account, password.toUtf8() + "\r\n"), 0);
        const QByteArray stored = fileBytes(m_config);
        QVERIFY(stored.contains("$argon2id$"));
        QVERIFY(!stored.contains(password.toUtf8()));
        QVERIFY(!stored.contains("with blanks"));
        QCOMPARE(QFile::permissions(m_config) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        // The other settings stay as they were.
        QCOMPARE(yz::ftpd::ServerSettings::load(m_config).folder, m_root);

        ServerProcess server(programPath(), m_config);
        QVERIFY2(server.port(), qPrintable(server.log()));
        QByteArray listing;
        // After the change, only the new password logs in, and the old one is refused.
        QCOMPARE(transfer(server.port(), QStringLiteral("/"), Mode::Epsv, password, nullptr, &listing),
                 CURLE_OK);
        QCOMPARE(transfer(server.port(), QStringLiteral("/"), Mode::Epsv, Password, nullptr, &listing),
                 CURLE_LOGIN_DENIED);

        QByteArray error;
        // An account name containing a blank and an empty password both end with exit code 2 and
        // leave the settings file exactly as it was.
        QCOMPARE(setLogin(programPath(), m_config, QStringLiteral("坏 账户"), "x\n", &error), 2);
        QVERIFY(QString::fromUtf8(error).contains(QStringLiteral("账户")));
        QCOMPARE(setLogin(programPath(), m_config, Account, "\n", &error), 2);
        QVERIFY(QString::fromUtf8(error).contains(QStringLiteral("密码不能为空")));
        QCOMPARE(fileBytes(m_config), stored);
    }

    void aTakenPortIsReportedWithAnotherOne() {
        QTcpServer occupant;
        // Another listener holds a free port, so the server has to report that port as taken, exit
        // with code 1 and suggest a different --port.
        QVERIFY(occupant.listen(QHostAddress::Any, 0));
        ServerProcess server(programPath(), m_config,
                             {QStringLiteral("--port"), QString::number(occupant.serverPort())});
        QVERIFY(server.waitForExit());
        QCOMPARE(server.process().exitCode(), 1);
        const QString log = server.log();
        QVERIFY2(log.contains(QStringLiteral("端口%1已被其他程序占用").arg(occupant.serverPort())),
                 qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("可以改用其他端口，例如：--port ")), qPrintable(log));
    }

    void serveNeedsASettingsFile() {
        // Serving without a settings file ends with exit code 2 and a message that the file cannot
        // be found.
        ServerProcess server(programPath(), m_dir->filePath(QStringLiteral("none.ini")));
        QVERIFY(server.waitForExit());
        QCOMPARE(server.process().exitCode(), 2);
        QVERIFY(server.log().contains(QStringLiteral("找不到设置文件")));
    }

private:
    // Reset in init(), so the previous test's temporary folder is deleted before the next one is
    // made.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    QString m_config;
};

// No GUI is needed, so a core application suffices.
QTEST_GUILESS_MAIN(TestFtpdCurl)
#include "test_ftpd_curl.moc"
