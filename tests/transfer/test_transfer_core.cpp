// The books archive, the FTP client and the transfer worker, against our own
// server program on 127.0.0.1.

#include "../support/file_bytes.h"
#include "ftpd_process.h"
#include "platform/system_error_text.h"
#include "transfer/books_archive.h"
#include "transfer/cloud_settings.h"
#include "transfer/ftp_client.h"
#include "transfer/partial_files.h"
#include "transfer/transfer_worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

using namespace yz::transfer;
using namespace ftpd_test;

using yz::test::readBytes;
using yz::test::writeBytes;

namespace {

// Fills the array with a fixed, position-dependent pattern, so every call with the same size gives
// the same bytes and a packed file can be compared with a fresh call. For example, byte 1 is the
// low byte of 7919 ^ 0, which is 0xEF, and byte 32 is the low byte of 253408 ^ 1, which is 0xE1.
// XOR-ing in i >> 5 keeps the sequence from repeating every 256 bytes, as the low byte of i * 7919
// alone would.
QByteArray sampleBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7919) ^ (i >> 5));
    return bytes;
}

} // namespace

// One QTemporaryDir holds the shared books tree, the local archive paths and the server root for
// every test function. The server process started in initTestCase lives as long as the test object
// does.
class TestTransferCore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built once in initTestCase. A test that adds a file here removes it again, so later
    // entry-list comparisons still hold.
    QString m_books;
    // The folder the server serves. Tests read uploaded files straight from it to compare them
    // with the local archive.
    QString m_serverRoot;
    // Started once. Its port goes into every endpoint(), so a zero port leaves no test able to
    // connect.
    std::unique_ptr<ServerProcess> m_server;

    // Points at the shared server with the ftpd_test Account and Password. The five-second
    // timeouts keep a stuck connection from holding a test for long.
    FtpEndpoint endpoint(bool passive = false) const {
        FtpEndpoint e;
        e.host = QStringLiteral("127.0.0.1");
        e.port = m_server->port();
        e.user = Account;
        e.password = Password;
        e.passive = passive;
        e.connectTimeoutSeconds = 5;
        e.stallTimeoutSeconds = 5;
        return e;
    }

    // Runs one worker to its end and returns the first outcome it signalled. Cancelling before
    // start() puts the request in place before the worker begins. If the spy is still empty when
    // wait() returns, it gets one more second of event loop. If it is still empty after that,
    // Failed is returned, so the caller's comparison fails instead of reading an empty list.
    TransferOutcome runWorker(const TransferPlan& plan, const std::shared_ptr<BooksArchive>& archive,
                              bool cancelFirst = false) {
        TransferWorker worker(plan, archive);
        QSignalSpy outcome(&worker, &TransferWorker::outcome);
        if (cancelFirst)
            worker.cancel();
        worker.start();
        // The result of wait() is not checked here. A worker still running after 60 s shows up as
        // a missing or wrong outcome instead.
        worker.wait(60000);
        if (outcome.isEmpty() && !outcome.wait(1000))
            return TransferOutcome::Failed;
        // The outer first() is the first emission, and the inner first() is its first argument,
        // the TransferOutcome.
        return outcome.first().first().value<TransferOutcome>();
    }

    // Every upload here goes under WEB/beifen/<account>/ and packs m_books into shuji.zip in the
    // temporary folder. Callers change direction, base or paths on the returned copy.
    TransferPlan uploadPlan(const QString& account, bool passive = false) const {
        TransferPlan plan;
        plan.direction = TransferPlan::Direction::Upload;
        plan.endpoint = endpoint(passive);
        plan.remoteBase = QStringLiteral("WEB/beifen/");
        plan.account = account;
        plan.booksFolder = m_books;
        plan.archivePath = m_dir.filePath(QStringLiteral("shuji.zip"));
        return plan;
    }

private Q_SLOTS:
    void initTestCase() {
        // Both types travel as signal arguments, and QSignalSpy can only record arguments whose
        // types are registered.
        qRegisterMetaType<TransferOutcome>();
        qRegisterMetaType<TransferStage>();
        // The Chinese names check that paths outside ASCII survive packing and transfer. The tree
        // holds a 50000-byte chapter, an empty chapter, a small text file, and an empty book with
        // an empty volume, so folders without files must still show up in the archive.
        m_books = m_dir.filePath(QStringLiteral("书籍"));
        writeBytes(m_books + QStringLiteral("/默认小说1/默认卷1/第1章.ewd"), sampleBytes(50000));
        writeBytes(m_books + QStringLiteral("/默认小说1/默认卷1/第2章.ewd"), QByteArray());
        writeBytes(m_books + QStringLiteral("/默认小说1/书名.txt"), "书名");
        QDir().mkpath(m_books + QStringLiteral("/空书/空卷"));

        m_serverRoot = m_dir.filePath(QStringLiteral("server"));
        // WEB/beifen exists from the start, unlike the EMPTY base used in
        // firstUploadMakesEveryFolder.
        QDir().mkpath(m_serverRoot + QStringLiteral("/WEB/beifen"));
        const QString config = m_dir.filePath(QStringLiteral("ftpd.ini"));
        QVERIFY(writeConfig(programPath(), config, m_serverRoot));
        m_server = std::make_unique<ServerProcess>(programPath(), config);
        // A port of 0 means the server did not come up. Its log becomes the failure text.
        QVERIFY2(m_server->port() != 0, qPrintable(m_server->log()));
    }

    // Entry names are expected sorted, with every folder, including the empty 空书 and 空卷, given its
    // own entry ending in a slash.
    void archiveHoldsTheTreeWithFolderEntries() {
        BooksArchive archive;
        const QString path = m_dir.filePath(QStringLiteral("entries.zip"));
        QCOMPARE(archive.pack(m_books, path), BooksArchive::Result::Packed);
        QCOMPARE(
            BooksArchive::entryNames(path),
            QStringList({QStringLiteral("空书/"), QStringLiteral("空书/空卷/"), QStringLiteral("默认小说1/"),
                         QStringLiteral("默认小说1/书名.txt"), QStringLiteral("默认小说1/默认卷1/"),
                         QStringLiteral("默认小说1/默认卷1/第1章.ewd"),
                         QStringLiteral("默认小说1/默认卷1/第2章.ewd")}));

        // Deflated, names flagged as UTF-8, and the bytes come back whole.
        int code = 0;
        // Reading the archive back with libzip checks it against an independent reader, not
        // against BooksArchive's own view of it.
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        QVERIFY(zip);
        const QByteArray name = QStringLiteral("默认小说1/默认卷1/第1章.ewd").toUtf8();
        zip_stat_t stat;
        // With ZIP_FL_ENC_STRICT, libzip treats a name as UTF-8 only when the entry is flagged.
        // Finding the entry by its UTF-8 bytes therefore also depends on that flag.
        QCOMPARE(zip_stat(zip, name.constData(), ZIP_FL_ENC_STRICT, &stat), 0);
        QCOMPARE(int(stat.comp_method), ZIP_CM_DEFLATE);
        QByteArray content(int(stat.size), 0);
        zip_file_t* file = zip_fopen(zip, name.constData(), 0);
        QVERIFY(file);
        QCOMPARE(zip_fread(file, content.data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(file);
        zip_close(zip);
        QCOMPARE(content, sampleBytes(50000));
        // A local file header starts with four signature bytes and two version bytes, so bytes 6
        // and 7 hold the flags, low byte first. Bit 11 is therefore bit 3 of byte 7, mask 0x08.
        QByteArray raw = readBytes(path);
        // General purpose bit 11 (UTF-8) in the first local header.
        QVERIFY(quint8(raw[7]) & 0x08);
    }

    // Small files deflated ahead of the writer, a big one deflated by libzip
    // as it writes, in one archive; with one file at a time ahead (each
    // file's bytes given back once written, or packing stalls) the archive
    // comes out the same, and every entry reads back as its file.
    void archiveWithTheNarrowestReadAhead() {
        // Uses its own temporary tree, so m_books stays as initTestCase left it.
        QTemporaryDir dir;
        const QString books = dir.filePath(QStringLiteral("书籍"));
        // The files are 5 << 20 = 5 242 880 bytes, 3000 bytes, none, and 20000 repeated bytes. The
        // map's keys also serve as the list of file entries allowed in the archive.
        const QMap<QString, QByteArray> files{{QStringLiteral("书/卷/大.ewd"), sampleBytes(5 << 20)},
                                              {QStringLiteral("书/卷/小.ewd"), sampleBytes(3000)},
                                              {QStringLiteral("书/空.ewd"), QByteArray()},
                                              {QStringLiteral("另一本/第1章.ewd"), QByteArray(20000, 'a')}};
        for (auto it = files.begin(); it != files.end(); ++it)
            QVERIFY(writeBytes(books + QLatin1Char('/') + it.key(), it.value()));
        const QString wide = dir.filePath(QStringLiteral("wide.zip"));
        const QString narrow = dir.filePath(QStringLiteral("narrow.zip"));
        QCOMPARE(BooksArchive().pack(books, wide), BooksArchive::Result::Packed);
        // The default construction and BooksArchive(1) are the two read-ahead widths being
        // compared.
        QCOMPARE(BooksArchive(1).pack(books, narrow), BooksArchive::Result::Packed);
        QCOMPARE(BooksArchive::entryNames(narrow), BooksArchive::entryNames(wide));

        int code = 0;
        // ZIP_CHECKCONS makes libzip check the archive's consistency on opening, so a malformed
        // archive fails the QVERIFY below.
        zip_t* a = zip_open(QFile::encodeName(wide).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        zip_t* b = zip_open(QFile::encodeName(narrow).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        QVERIFY(a && b);
        // Entries are compared by index, so both archives must list them in the same order.
        // Matching CRC and compressed size for each entry show that the narrow read-ahead deflated
        // the same way.
        for (zip_int64_t i = 0; i < zip_get_num_entries(a, 0); ++i) {
            zip_stat_t x, y;
            QCOMPARE(zip_stat_index(a, zip_uint64_t(i), 0, &x), 0);
            QCOMPARE(zip_stat_index(b, zip_uint64_t(i), 0, &y), 0);
            QCOMPARE(x.crc, y.crc);
            QCOMPARE(x.comp_size, y.comp_size);
            const QString name = QString::fromUtf8(x.name);
            // Folder entries have no content to compare.
            if (name.endsWith(QLatin1Char('/')))
                continue;
            // Every file entry must be one of the files written above, so nothing extra gets
            // packed.
            QVERIFY2(files.contains(name), x.name);
            QCOMPARE(int(y.comp_method), ZIP_CM_DEFLATE);
            QByteArray content(qsizetype(y.size), 0);
            zip_file_t* file = zip_fopen_index(b, zip_uint64_t(i), 0);
            QVERIFY(file);
            QCOMPARE(zip_fread(file, content.data(), y.size), zip_int64_t(y.size));
            zip_fclose(file);
            QCOMPARE(content, files.value(name));
        }
        zip_close(a);
        zip_close(b);
    }

    // All three rows start with "old archive" at the target path. Only a packing that finishes may
    // replace it.
    void archiveIsReplacedOnlyWhenComplete_data() {
        QTest::addColumn<QString>("case_");
        QTest::newRow("empty books folder gives an archive without entries") << QStringLiteral("empty");
        QTest::newRow("missing books folder leaves the old archive") << QStringLiteral("missing");
        QTest::newRow("cancel leaves the old archive") << QStringLiteral("cancel");
    }
    void archiveIsReplacedOnlyWhenComplete() {
        QFETCH(QString, case_);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shuji.zip"));
        QVERIFY(writeBytes(path, "old archive"));
        BooksArchive archive;
        // Set before pack() is called, so in the cancel row the request is already there when
        // packing starts.
        std::atomic<bool> cancel{case_ == QLatin1String("cancel")};
        // The empty row uses a freshly made empty folder, the missing row a path never created,
        // and the cancel row the real books tree so there is work to cancel.
        const QString source = case_ == QLatin1String("empty")     ? dir.filePath(QStringLiteral("empty"))
                               : case_ == QLatin1String("missing") ? dir.filePath(QStringLiteral("nowhere"))
                                                                   : m_books;
        if (case_ == QLatin1String("empty"))
            QDir().mkpath(source);
        const BooksArchive::Result result = archive.pack(source, path, &cancel);
        if (case_ == QLatin1String("empty")) {
            QCOMPARE(result, BooksArchive::Result::Packed);
            QVERIFY(BooksArchive::entryNames(path).isEmpty());
            // An archive without entries consists only of the ZIP format's 22-byte
            // end-of-central-directory record.
            QCOMPARE(readBytes(path).size(), 22);
        } else {
            QCOMPARE(result, case_ == QLatin1String("missing") ? BooksArchive::Result::NoBooksFolder
                                                               : BooksArchive::Result::Cancelled);
            QCOMPARE(readBytes(path), QByteArray("old archive"));
        }
        // In every row the folder ends up holding exactly this one file, so no temporary file is
        // left beside the archive.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("shuji.zip")});
    }

    // A packing the system refuses says why in Chinese, the system's words
    // only as a detail.
    void aRefusedPackingSaysWhy() {
        QTemporaryDir dir;
        BooksArchive archive;
        QString error;
        // The parent folder 没有 does not exist, so the archive cannot be created and the system
        // reports ENOENT. The fifth argument receives the text meant for the author.
        QCOMPARE(archive.pack(m_books, dir.filePath(QStringLiteral("没有/shuji.zip")), nullptr, {}, &error),
                 BooksArchive::Result::Failed);
        QVERIFY2(error.startsWith(yz::SystemErrorText::sentence(ENOENT)), qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("（系统信息：No such file or directory）")),
                 qPrintable(error));
    }

    // Each FTP data-connection mode gets its own row.
    void uploadAndDownloadByteForByte_data() {
        QTest::addColumn<bool>("passive");
        QTest::newRow("active") << false;
        QTest::newRow("passive") << true;
    }
    void uploadAndDownloadByteForByte() {
        QFETCH(bool, passive);
        auto archive = std::make_shared<BooksArchive>();
        // Each row uses a different account, so the rows write different remote folders on the one
        // shared server.
        const QString account = passive ? QStringLiteral("reader_2") : QStringLiteral("inkfan");
        TransferPlan plan = uploadPlan(account, passive);
        // The remote file must match, byte for byte, the archive just packed at plan.archivePath.
        QCOMPARE(runWorker(plan, archive), TransferOutcome::Succeeded);
        const QString remote =
            m_serverRoot + QStringLiteral("/WEB/beifen/") + account + QStringLiteral("/shuji.zip");
        QCOMPARE(readBytes(remote), readBytes(plan.archivePath));
        // A second upload replaces the remote archive (the folder exists by now).
        writeBytes(m_books + QStringLiteral("/默认小说1/新章.ewd"), "new");
        QCOMPARE(runWorker(plan, archive), TransferOutcome::Succeeded);
        // Removed straight away, so later tests see the tree from initTestCase.
        QFile::remove(m_books + QStringLiteral("/默认小说1/新章.ewd"));
        QCOMPARE(readBytes(remote), readBytes(plan.archivePath));

        // The same plan now fetches what was just uploaded for this account.
        plan.direction = TransferPlan::Direction::Download;
        plan.downloadPath = m_dir.filePath(QStringLiteral("书籍.zip"));
        // Removed first, so the equality below can only come from this download.
        QFile::remove(plan.downloadPath);
        QCOMPARE(runWorker(plan, archive), TransferOutcome::Succeeded);
        QCOMPARE(readBytes(plan.downloadPath), readBytes(remote));
    }

    // A new author's server has none of the folders: the first upload makes
    // each of them, parents first.
    void firstUploadMakesEveryFolder() {
        auto archive = std::make_shared<BooksArchive>();
        TransferPlan plan = uploadPlan(QStringLiteral("newcomer"));
        // No EMPTY folder exists on the server, so EMPTY, EMPTY/beifen and EMPTY/beifen/newcomer
        // all have to be made.
        plan.remoteBase = QStringLiteral("EMPTY/beifen/");
        QCOMPARE(runWorker(plan, archive), TransferOutcome::Succeeded);
        QCOMPARE(readBytes(m_serverRoot + QStringLiteral("/EMPTY/beifen/newcomer/shuji.zip")),
                 readBytes(plan.archivePath));
    }

    // A name that is not UTF-8 (what unzipping a Windows archive leaves) is
    // packed under its very bytes, unflagged; a link back up the tree is no
    // endless walk.
    void archiveKeepsNamesThatAreNotUtf8() {
        QTemporaryDir dir;
        // The raw bytes of the folder path, because the file name below is joined to it as bytes
        // rather than as a QString.
        const QByteArray books = QFile::encodeName(dir.filePath(QStringLiteral("书籍")));
        const QByteArray gbkName = "\xb5\xda"
                                   "1"
                                   "\xd5\xc2.txt"; // "第1章.txt" in GBK
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("书籍/书"))));
        {
            // The file is created with POSIX open() on a byte path, so its name reaches the file
            // system unchanged. QFile then writes through that descriptor and, with
            // AutoCloseHandle, closes it when the block ends.
            QFile written;
            QByteArray file = books;
            file.append("/书/").append(gbkName);
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT, 0644);
            QVERIFY(fd >= 0);
            QVERIFY(written.open(fd, QIODevice::WriteOnly, QFile::AutoCloseHandle));
            QCOMPARE(written.write("GBK 名字的章节"), qint64(QByteArray("GBK 名字的章节").size()));
        }
        // The link 上一层 points at "..", that is, back to 书籍 itself. A walk that followed it would
        // meet the same tree again and again.
        QVERIFY(QFile::link(QStringLiteral(".."), dir.filePath(QStringLiteral("书籍/书/上一层"))));
        const QString path = dir.filePath(QStringLiteral("raw.zip"));
        QString error;
        const auto packed =
            BooksArchive().pack(dir.filePath(QStringLiteral("书籍")), path, nullptr, {}, &error);
        // Removed before the result is checked, so the link is gone even when packing failed and
        // QVERIFY2 returns early.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("书籍/书/上一层"))));
        QVERIFY2(packed == BooksArchive::Result::Packed, qPrintable(error));

        int code = 0;
        // ZIP_FL_ENC_RAW below returns names as stored, without conversion, so the GBK name can be
        // compared byte for byte.
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        QVERIFY(zip);
        QList<QByteArray> names;
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
            names.append(zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW));
        // Exactly three entries in this order: the book folder, the file under its unchanged
        // bytes, and the link as a bare folder entry with nothing beneath it.
        QCOMPARE(names, (QList<QByteArray>{"书/", QByteArray("书/").append(gbkName), "书/上一层/"}));
        zip_stat_t stat;
        // Index 1 is the file with the GBK name, as the list just checked shows.
        QCOMPARE(zip_stat_index(zip, 1, ZIP_FL_ENC_RAW, &stat), 0);
        QByteArray content(qsizetype(stat.size), 0);
        zip_file_t* file = zip_fopen_index(zip, 1, 0);
        QVERIFY(file);
        QCOMPARE(zip_fread(file, content.data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(file);
        zip_close(zip);
        QCOMPARE(content, QByteArray("GBK 名字的章节"));
    }

    // What a packing killed half-way leaves ("shuji.zip.XXXXXX.part" and
    // libzip's own file beside it) goes with the next packing; a partial
    // file someone is writing, and any other name, stay.
    void leftoverPartsAreRemoved() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shuji.zip"));
        // Four names sit beside the archive: an unheld part, a part with libzip's extra suffix, a
        // part held open, and a name that is no part file.
        for (const QString& name :
             {QStringLiteral("shuji.zip.Ab3dEf.part"), QStringLiteral("shuji.zip.Ab3dEf.part.Xy9Z12"),
              QStringLiteral("shuji.zip.held00.part"), QStringLiteral("shuji.zip.notes")})
            QVERIFY(writeBytes(dir.filePath(name), "left"));
        // Stays open until the test returns, so the hold taken on its descriptor is in force while
        // pack() runs.
        QFile held(dir.filePath(QStringLiteral("shuji.zip.held00.part")));
        QVERIFY(held.open(QIODevice::ReadOnly));
        QVERIFY(PartialFiles::hold(held.handle()));
        QCOMPARE(BooksArchive().pack(m_books, path), BooksArchive::Result::Packed);
        // QDir::Hidden also lists names starting with a dot. The two unheld parts are gone, while
        // the held part and shuji.zip.notes stay beside the new archive.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("shuji.zip"), QStringLiteral("shuji.zip.held00.part"),
                              QStringLiteral("shuji.zip.notes")}));
    }

    // Several failures in a row against the shared server. After each one, the local files and the
    // server tree must be as they were.
    void failuresLeaveLocalFilesAsTheyWere() {
        auto archive = std::make_shared<BooksArchive>();
        const QString downloaded = m_dir.filePath(QStringLiteral("kept.zip"));
        QVERIFY(writeBytes(downloaded, "earlier download"));

        // A refused login.
        TransferPlan plan = uploadPlan(QStringLiteral("inkfan"));
        plan.endpoint.password = QStringLiteral("wrong");
        // A wrong password is reported as ConnectFailed, not as the general Failed.
        QCOMPARE(runWorker(plan, archive), TransferOutcome::ConnectFailed);

        // No archive for this account: the download fails, the old file stays.
        plan = uploadPlan(QStringLiteral("nobody"));
        plan.direction = TransferPlan::Direction::Download;
        plan.downloadPath = downloaded;
        QCOMPARE(runWorker(plan, archive), TransferOutcome::Failed);
        QCOMPARE(readBytes(downloaded), QByteArray("earlier download"));

        // A download that is no whole archive (as a server gives that ends
        // the data early and still says 226) never replaces the old file.
        const QString packed = m_dir.filePath(QStringLiteral("to-halve.zip"));
        // Packed locally, then half of it is stored as the "halved" account's backup. Requiring
        // more than 1000 bytes makes half clearly short of whole.
        QCOMPARE(archive->pack(m_books, packed), BooksArchive::Result::Packed);
        const QByteArray whole = readBytes(packed);
        QVERIFY(whole.size() > 1000);
        QVERIFY(writeBytes(m_serverRoot + QStringLiteral("/WEB/beifen/halved/shuji.zip"),
                           whole.left(whole.size() / 2)));
        plan = uploadPlan(QStringLiteral("halved"));
        plan.direction = TransferPlan::Direction::Download;
        plan.downloadPath = downloaded;
        // Run by hand rather than through runWorker, because the signal's second argument, the
        // message, is checked as well.
        TransferWorker halved(plan, archive);
        QSignalSpy halvedOutcome(&halved, &TransferWorker::outcome);
        halved.start();
        QVERIFY(halved.wait(60000));
        // QTRY_COMPARE keeps the event loop turning until the emission has been recorded.
        QTRY_COMPARE(halvedOutcome.size(), 1);
        QCOMPARE(halvedOutcome.first().first().value<TransferOutcome>(), TransferOutcome::Failed);
        QVERIFY(halvedOutcome.first().at(1).toString().startsWith(
            QStringLiteral("下载到的文件不是完整的压缩包")));
        QCOMPARE(readBytes(downloaded), QByteArray("earlier download"));
        // No temporary file named after kept.zip may be left in the folder.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("kept.zip.*")}, QDir::Files | QDir::Hidden),
                 QStringList());

        // A missing books folder sends no stale archive.
        plan = uploadPlan(QStringLiteral("stale"));
        // This folder never exists, so there is nothing to pack. The archive left at
        // plan.archivePath by earlier uploads must not be sent in its place.
        plan.booksFolder = m_dir.filePath(QStringLiteral("gone"));
        QCOMPARE(runWorker(plan, archive), TransferOutcome::Failed);
        QVERIFY(!QFile::exists(m_serverRoot + QStringLiteral("/WEB/beifen/stale/shuji.zip")));

        // Cancelled before anything moved: nothing written anywhere.
        plan = uploadPlan(QStringLiteral("cancelled"));
        // A path that was never written, so its absence after the run shows that no packing took
        // place.
        plan.archivePath = m_dir.filePath(QStringLiteral("never.zip"));
        QCOMPARE(runWorker(plan, archive, true), TransferOutcome::Cancelled);
        QVERIFY(!QFile::exists(plan.archivePath));
        // Not even the account folder may be made on the server.
        QVERIFY(!QFile::exists(m_serverRoot + QStringLiteral("/WEB/beifen/cancelled")));
    }

    // A server whose disk fills refuses the backup; the author is told the
    // disk is full (not that the connection broke, as a server that resets
    // the data connection mid-upload would make it look), the old backup stays.
    void aFullServerDiskIsNamed_data() {
        QTest::addColumn<int>("fullAt"); // bytes into the file; 0: a real small file system
        // The value -5000 sets the limit 5000 bytes short of the archive's size, so only the end
        // of the upload does not fit.
        QTest::newRow("the last piece does not fit") << -5000;
        QTest::newRow("full a megabyte in") << (1 << 20);
        QTest::newRow("a really full file system") << 0;
    }
    void aFullServerDiskIsNamed() {
        QFETCH(int, fullAt);
        // Each row has its own root and server process, so a full disk never touches the shared
        // server.
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("server"));
        const QString config = dir.filePath(QStringLiteral("ftpd.ini"));
        QVERIFY(writeConfig(programPath(), config, root) && QDir().mkpath(root));
        // Holds the unmount step once it is set. A shared_ptr calls its deleter even for a null
        // pointer, so umount runs on every way out of the function, failed checks included. Being
        // declared after dir and before server, it runs after the server process is gone and
        // before dir removes the folder.
        std::shared_ptr<void> unmount;
        if (fullAt == 0) {
            // Mounting needs root and a machine (not a container) that allows it.
            if (QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                   QStringLiteral("size=2m"), QStringLiteral("tmpfs"), root}) != 0)
                QSKIP("no small file system can be mounted here");
            unmount.reset(static_cast<void*>(nullptr), [root](void*) {
                QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), root});
            });
        }
        auto archive = std::make_shared<BooksArchive>();
        TransferPlan plan = uploadPlan(QStringLiteral("full"));
        plan.booksFolder = dir.filePath(QStringLiteral("书籍"));
        plan.archivePath = dir.filePath(QStringLiteral("shuji.zip"));
        // 8 << 20 = 8 388 608 random bytes, which deflate cannot shrink, so the archive is larger
        // than both the 2m file system and the megabyte limit. The size divides by four, so the
        // words fill every byte, and seed 3 gives the same chapter on every run.
        QByteArray chapter(8 << 20, Qt::Uninitialized);
        QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(chapter.data()), chapter.size() / 4);
        QVERIFY(writeBytes(plan.booksFolder + QStringLiteral("/书/第1章.ewd"), chapter));
        // Packed once here for its size: the upload packs the same bytes again.
        QCOMPARE(archive->pack(plan.booksFolder, plan.archivePath), BooksArchive::Result::Packed);
        // The upload packs the same bytes again, so this size is the size of the file it will
        // send.
        const qint64 size = QFileInfo(plan.archivePath).size();
        // For example, an archive of 8 390 000 bytes gives a limit of 8 385 000 in the -5000 row,
        // the 1 << 20 row gives 1 048 576, and the row with 0 passes 0.
        const rlim_t limit = fullAt < 0 ? rlim_t(size + fullAt) : rlim_t(fullAt);
        ServerProcess server(programPath(), config, {}, true, limit);
        QVERIFY2(server.port() != 0, qPrintable(server.log()));
        const QString remote = root + QStringLiteral("/WEB/beifen/full/shuji.zip");
        // Written after the server starts. It must still be there after the refused upload.
        QVERIFY(writeBytes(remote, "old backup"));
        plan.endpoint.port = server.port();
        TransferWorker worker(plan, archive);
        QSignalSpy outcome(&worker, &TransferWorker::outcome);
        worker.start();
        QVERIFY(worker.wait(60000));
        QTRY_COMPARE(outcome.size(), 1);
        QCOMPARE(outcome.first().first().value<TransferOutcome>(), TransferOutcome::Failed);
        // The second argument must be exactly this sentence, not a connection error.
        QCOMPARE(outcome.first().at(1).toString(), QStringLiteral("服务器磁盘已满，放不下这个备份。"));
        QCOMPARE(readBytes(remote), QByteArray("old backup"));
    }

    // The same transfers against Debian's pyftpdlib, a server we did not write.
    void againstPyftpdlib() {
        // The test is skipped where there is no python3 at that path.
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
            QSKIP("no /usr/bin/python3");
        QTemporaryDir root;
        QDir().mkpath(root.filePath(QStringLiteral("WEB/beifen")));
        QTcpServer probe; // a free port, given back just before the server takes it
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        QProcess server;
        server.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                      QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port),
                      QStringLiteral("-d"), root.path(), QStringLiteral("-w"), QStringLiteral("-u"),
                      QStringLiteral("writer"), QStringLiteral("-P"), QStringLiteral("pw-123")});
        // waitForStarted only shows that the interpreter is running. The loop below waits until
        // something actually listens.
        if (!server.waitForStarted(10000))
            QSKIP("pyftpdlib does not start");
        // Tries a connection repeatedly, each try waiting at most 200 ms, for up to 20 s in all.
        // Only a successful try shows that the server accepts connections.
        QVERIFY(QTest::qWaitFor(
            [&] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, port);
                return socket.waitForConnected(200);
            },
            20000));
        auto archive = std::make_shared<BooksArchive>();
        // Covers both data-connection modes. The second round overwrites the first round's upload
        // in the same account folder.
        for (const bool passive : {false, true}) {
            TransferPlan plan = uploadPlan(QStringLiteral("inkfan"), passive);
            plan.endpoint.port = port;
            // The user and password given to pyftpdlib on its command line, not the shared
            // server's.
            plan.endpoint.user = QStringLiteral("writer");
            plan.endpoint.password = QStringLiteral("pw-123");
            QCOMPARE(runWorker(plan, archive), TransferOutcome::Succeeded);
            const QString remote = root.filePath(QStringLiteral("WEB/beifen/inkfan/shuji.zip"));
            QCOMPARE(readBytes(remote), readBytes(plan.archivePath));
            plan.direction = TransferPlan::Direction::Download;
            plan.downloadPath = m_dir.filePath(QStringLiteral("from-pyftpdlib.zip"));
            QCOMPARE(runWorker(plan, archive), TransferOutcome::Succeeded);
            QCOMPARE(readBytes(plan.downloadPath), readBytes(remote));
        }
        // On Unix, terminate() sends SIGTERM. The temporary root is removed afterwards, when root
        // goes out of scope.
        server.terminate();
        server.waitForFinished(5000);
    }

    void aServerThatNeverAnswersTimesOut() {
        // The system completes the TCP connection, but no FTP greeting ever arrives.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        FtpEndpoint e = endpoint();
        e.port = silent.serverPort();
        e.stallTimeoutSeconds = 1;
        FtpClient client(e);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!client.connect());
        // The 20 s bound leaves room for the five-second connect timeout plus the one-second
        // stall.
        QVERIFY(timer.elapsed() < 20000);
    }

    // Each host string holds a character that, inside a URL, would start a path, user info or
    // fragment, and the last one is empty. connect() must fail for every one of them.
    void aHostTextCannotReshapeTheAddress() {
        for (const QString& host : {QStringLiteral("127.0.0.1/x"), QStringLiteral("u:p@127.0.0.1"),
                                    QStringLiteral("127.0.0.1#"), QString()}) {
            FtpEndpoint e = endpoint();
            e.host = host;
            FtpClient client(e);
            QVERIFY2(!client.connect(), qPrintable(host));
        }
    }

    // The rows pin the boundaries: 64 characters pass and 65 fail. The passing rows use only ASCII
    // letters, digits, dot, underscore and hyphen, and a name of dots alone fails.
    void accountRules_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "inkfan" << true;
        QTest::newRow("all allowed") << "a.b_c-D9" << true;
        QTest::newRow("64") << QString(64, QLatin1Char('x')) << true;
        QTest::newRow("65") << QString(65, QLatin1Char('x')) << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dots only") << ".." << false;
        QTest::newRow("climbs") << "../x" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("line end") << "inkfan\n" << false;
        QTest::newRow("chinese") << "墨迹" << false;
        QTest::newRow("space") << "ink fan" << false;
    }
    void accountRules() {
        QFETCH(QString, account);
        QFETCH(bool, valid);
        QCOMPARE(isValidAccount(account), valid);
    }

    void settingsFileKeepsTheEndpointForItsOwnerOnly() {
        const QString path = m_dir.filePath(QStringLiteral("云备份设置.ini"));
        // Before any save there is no file yet, and load() returns an empty host.
        QVERIFY(!CloudSettings::load(path).host.size());
        FtpEndpoint e = endpoint(true);
        // Quote, backslash, equals, semicolon and hash all have meaning in INI text. Loading must
        // give back the very same strings.
        e.password = QStringLiteral("p\"a\\ss=;#");
        e.caFile = QStringLiteral("/证书/\"自签\" ca.pem");
        e.webdavUrl = QStringLiteral("https://dav.jianguoyun.com/dav/");
        e.connectTimeoutSeconds = 3;
        e.stallTimeoutSeconds = 4;
        QVERIFY(CloudSettings::save(path, e));
        // 0x0077 covers the group and other bits of QFileDevice::Permissions, so none of those
        // bits may be set.
        QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions{});
        const FtpEndpoint back = CloudSettings::load(path);
        QCOMPARE(back.host, e.host);
        QCOMPARE(back.port, e.port);
        QCOMPARE(back.user, e.user);
        QCOMPARE(back.password, e.password);
        QCOMPARE(back.passive, true);
        QCOMPARE(back.caFile, e.caFile);
        QCOMPARE(back.webdavUrl, e.webdavUrl);
        QCOMPARE(back.connectTimeoutSeconds, 3);
        QCOMPARE(back.stallTimeoutSeconds, 4);

        // A time-out that is no sensible number of seconds keeps the default.
        QVERIFY(writeBytes(path, "[cloud]\nhost=127.0.0.1\nstallTimeout=0\nconnectTimeout=abc\n"));
        QCOMPARE(CloudSettings::load(path).stallTimeoutSeconds, FtpEndpoint().stallTimeoutSeconds);
        QCOMPARE(CloudSettings::load(path).connectTimeoutSeconds, FtpEndpoint().connectTimeoutSeconds);
    }
};

// QTEST_GUILESS_MAIN runs under a QCoreApplication, because nothing in these tests needs widgets.
QTEST_GUILESS_MAIN(TestTransferCore)
#include "test_transfer_core.moc"
