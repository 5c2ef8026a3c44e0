/*
 * Tests the chapter-level helpers one at a time, against temporary files or an in-memory
 * FakeCatalog. The helpers covered are the daily word tally and its ini file, backup file names,
 * status texts, the working book/volume/chapter that follows catalog selection, the single-name
 * rule, save-failure reporting, and ChapterOwner tracking renames and removals. Each data-driven
 * slot reads its rows from the matching _data table by column name through QFETCH. Tests that need
 * a library call makeLibrary first, so catalog indices 0 to 7 match the folders it creates on
 * disk.
 */
#include "fake_catalog.h"

#include "chapter/backup_names.h"
#include "chapter/chapter_owner.h"
#include "chapter/daily_tally.h"
#include "chapter/file_name_rule.h"
#include "chapter/save_health.h"
#include "chapter/status_texts.h"
#include "chapter/working_chapter.h"

#include "platform/atomic_file.h"
#include "platform/data_dir.h"
#include "platform/gbk_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace yz;
using namespace yz::chapter;

namespace {

// Drops the read's success flag, so callers compare only the bytes, which start from an empty
// array.
QByteArray fileBytes(const QString& path) {
    QByteArray bytes;
    AtomicFile::read(path, &bytes);
    return bytes;
}

// Builds a local date-time from six fields so rows can spell times compactly; seconds matter
// because timed backup names drop trailing zero parts.
QDateTime at(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot of
// the same stem.
class TestChapterLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --- daily tally -----------------------------------------------------

    void storedTallyReading_data() {
        // Rows cover how readStored parses content: a leading number is taken even before other
        // text, non-numbers and binary read as 0, and full-width digits count.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("plain") << QByteArray("1234") << qint64(1234);
        QTest::newRow("empty file") << QByteArray() << qint64(0);
        QTest::newRow("negative") << QByteArray("-5") << qint64(-5);
        // The full-width row holds GBK bytes, the form the tally file stores, rather than UTF-8.
        QTest::newRow("full-width digits") << GbkText::encode(QStringLiteral("１０００")) << qint64(1000);
        QTest::newRow("text") << QByteArray("abc") << qint64(0);
        QTest::newRow("number then text") << QByteArray(" 42字") << qint64(42);
        // Twenty-three nines exceed qint64, so the expected value is the clamp to its maximum
        // rather than a wrap or zero.
        QTest::newRow("huge number") << QByteArray("99999999999999999999999")
                                     << std::numeric_limits<qint64>::max();
        // The explicit length 5 keeps the embedded zero byte in the array.
        QTest::newRow("binary") << QByteArray("\xff\xfe\x00\x01\x80", 5) << qint64(0);
    }
    void storedTallyReading() {
        QFETCH(QByteArray, content);
        QFETCH(qint64, stored);
        // First the parser alone, then the same bytes through a DailyTally on disk.
        QCOMPARE(DailyTally::readStored(content), stored);

        // The same through the file: today's count is the stored tally plus the chapter.
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("字配.ini"));
        QVERIFY(AtomicFile::write(path, content));
        DailyTally tally(path);
        // Adding to the maximum is expected to saturate, so that row stays at max; any other row
        // adds 250, e.g. 1234 gives 1484.
        const qint64 expected = stored == std::numeric_limits<qint64>::max() ? stored : stored + 250;
        QCOMPARE(tally.refresh(250), expected);
    }

    void tallyFollowsTheChapterAndIsWrittenAtShutdown() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("字配.ini"));
        QVERIFY(AtomicFile::write(path, "1000"));
        DailyTally tally(path);
        // The result is the stored tally plus the chapter count: 1000 + 250 = 1250.
        QCOMPARE(tally.refresh(250), qint64(1250));
        // Not a running sum: each refresh starts again from the stored tally.
        QCOMPARE(tally.refresh(100), qint64(1100));
        // Refresh never writes; the file keeps 1000 until writeAtShutdown stores the latest
        // result, 1100.
        QCOMPARE(fileBytes(path), QByteArray("1000"));
        QVERIFY(tally.writeAtShutdown());
        QCOMPARE(fileBytes(path), QByteArray("1100"));

        // A new instance reads back what shutdown wrote; refreshing with 0 returns it unchanged.
        DailyTally nextRun(path);
        QCOMPARE(nextRun.refresh(0), qint64(1100));
    }

    // A document reopened at the next start (or a draft taken up again)
    // adds only what it grew since the tally took it in; another document
    // adds all of its count, as before.
    void aReopenedDocumentCountsOnce() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("字配.ini"));
        // Passed to every run together with the tally; later runs' results depend on what earlier
        // runs left in it about already counted documents.
        const QString counted = tmp.filePath(QStringLiteral("设置/今日字数已计.txt"));
        const QString chapter = tmp.filePath(QStringLiteral("书/卷/第1章.ewd"));
        const QString other = tmp.filePath(QStringLiteral("书/卷/第2章.ewd"));
        QVERIFY(AtomicFile::write(path, "1000"));
        {
            DailyTally run(path, counted);
            // First run: 1000 + 92 = 1092, which shutdown stores.
            QCOMPARE(run.refresh(92, chapter), qint64(1092));
            QVERIFY(run.writeAtShutdown());
        }
        {
            DailyTally restart(path, counted);
            // The stored tally is 1092 and the chapter was taken in at 92, so 92 adds nothing.
            QCOMPARE(restart.refresh(92, chapter), qint64(1092)); // nothing typed: as it was
            // Growth to 100 adds only the 8 beyond the 92 already counted: 1092 + 8 = 1100.
            QCOMPARE(restart.refresh(100, chapter), qint64(1100));
            // Another document adds its whole 50 to the stored 1092, not to 1100: 1142.
            QCOMPARE(restart.refresh(50, other), qint64(1142));
            // Back to the chapter, the other document's 50 is gone: 1092 + 8 = 1100, which
            // shutdown stores with the chapter counted at 100.
            QCOMPARE(restart.refresh(100, chapter), qint64(1100));
            QVERIFY(restart.writeAtShutdown());
        }
        {
            // The chapter's volume was renamed: it is still the same document.
            DailyTally renamed(path, counted);
            // Paths under the old volume folder are mapped to the new one, so the renamed chapter
            // matches its record at 100 and adds nothing to the stored 1100.
            renamed.documentRenamed(tmp.filePath(QStringLiteral("书/卷")),
                                    tmp.filePath(QStringLiteral("书/新卷")));
            QCOMPARE(renamed.refresh(100, tmp.filePath(QStringLiteral("书/新卷/第1章.ewd"))), qint64(1100));
            // 1100 + 7 = 1107.
            QCOMPARE(renamed.refresh(7, QString()), qint64(1107)); // text of no file counts whole
            // ...and keeps its count once it is kept in a draft of its own.
            renamed.documentAdopted(tmp.filePath(QStringLiteral("草稿/草稿.ewd")));
            QVERIFY(renamed.writeAtShutdown());
        }
        {
            DailyTally draftReopened(path, counted);
            QCOMPARE(draftReopened.refresh(7, tmp.filePath(QStringLiteral("草稿/草稿.ewd"))), qint64(1107));
        }
    }

    void missingTallyIsCreatedEmpty() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("字配.ini"));
        DailyTally tally(path);
        QCOMPARE(tally.refresh(37), qint64(37));
        // The missing file is created empty by the first refresh, before any shutdown write; the
        // count is 0 + 37.
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(QFileInfo(path).size(), qint64(0));
        QVERIFY(tally.writeAtShutdown());
        // Shutdown writes the result as plain decimal text.
        QCOMPARE(fileBytes(path), QByteArray("37"));
    }

    void noRefreshKeepsTheStoredTally() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("字配.ini"));
        QVERIFY(AtomicFile::write(path, "777"));
        DailyTally tally(path);
        // With no refresh at all, shutdown keeps the stored 777 instead of writing 0.
        QVERIFY(tally.writeAtShutdown());
        QCOMPARE(fileBytes(path), QByteArray("777"));
    }

    void hugeTallyStaysAtTheLimit() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("字配.ini"));
        // Exactly qint64's maximum; adding 5 saturates, and shutdown writes the same maximum back.
        QVERIFY(AtomicFile::write(path, "9223372036854775807"));
        DailyTally tally(path);
        QCOMPARE(tally.refresh(5), std::numeric_limits<qint64>::max());
        QVERIFY(tally.writeAtShutdown());
        QCOMPARE(fileBytes(path), QByteArray("9223372036854775807"));
    }

    void unusableTallyPathCountsTheChapterAndReportsTheWrite() {
        QTemporaryDir tmp;
        // A folder where the file should be: nothing can be read or written.
        const QString folder = tmp.filePath(QStringLiteral("字配.ini"));
        // A directory at the tally path makes the read count as 0 and the write fail.
        QVERIFY(QDir().mkpath(folder));
        DailyTally blocked(folder);
        QCOMPARE(blocked.refresh(12), qint64(12));
        QString error;
        // Failure comes back through the return value and fills the optional error text.
        QVERIFY(!blocked.writeAtShutdown(&error));
        QVERIFY(!error.isEmpty());

        // A missing data folder: no file, no crash, the chapter alone counts.
        DailyTally missing(tmp.filePath(QStringLiteral("gone/字配.ini")));
        QCOMPARE(missing.refresh(9), qint64(9));
        // A second refresh still gives 9, not 18: each result is base plus chapter.
        QCOMPARE(missing.refresh(9), qint64(9));
    }

    // --- backup names ------------------------------------------------------

    void backupNames_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("name");
        // Names other than Timed ignore the time, so one arbitrary moment serves them.
        const QDateTime any = at(2020, 1, 1, 1, 1, 1);
        QTest::newRow("automatic") << int(CopyKind::Automatic) << QStringLiteral("第1章") << any
                                   << QStringLiteral("第1章-自动备份.ewd");
        QTest::newRow("enter 1") << int(CopyKind::Enter1) << QStringLiteral("第1章") << any
                                 << QStringLiteral("第1章-回车备份1.ewd");
        QTest::newRow("enter 2") << int(CopyKind::Enter2) << QStringLiteral("第1章") << any
                                 << QStringLiteral("第1章-回车备份2.ewd");
        QTest::newRow("capsule") << int(CopyKind::Capsule) << QStringLiteral("第1章") << any
                                 << QStringLiteral("第1章-胶囊备份.ewd");
        QTest::newRow("closing") << int(CopyKind::ClosingCapsule) << QStringLiteral("第1章") << any
                                 << QStringLiteral("第1章-胶囊备份1.ewd");
        QTest::newRow("manual") << int(CopyKind::Manual) << QStringLiteral("楔子") << any
                                << QStringLiteral("楔子-手动备份.ewd");
        // An empty chapter leaves the name starting with the dash.
        QTest::newRow("no chapter yet")
            << int(CopyKind::Automatic) << QString() << any << QStringLiteral("-自动备份.ewd");
        // Timed names prefix the date and drop trailing zero time parts: 9:05:30 keeps seconds,
        // 9:05:00 ends at minutes, 21:00:00 at hours, midnight leaves the date alone, while
        // 0:00:07 still shows 0时0分.
        QTest::newRow("timed, seconds")
            << int(CopyKind::Timed) << QStringLiteral("第3章") << at(2018, 10, 15, 9, 5, 30)
            << QStringLiteral("2018年10月15日9时5分30秒第3章-定时备份.ewd");
        QTest::newRow("timed, whole minute")
            << int(CopyKind::Timed) << QStringLiteral("第3章") << at(2018, 10, 15, 9, 5, 0)
            << QStringLiteral("2018年10月15日9时5分第3章-定时备份.ewd");
        QTest::newRow("timed, 21:30")
            << int(CopyKind::Timed) << QStringLiteral("楔子") << at(2019, 5, 1, 21, 30, 0)
            << QStringLiteral("2019年5月1日21时30分楔子-定时备份.ewd");
        QTest::newRow("timed, whole hour")
            << int(CopyKind::Timed) << QStringLiteral("楔子") << at(2019, 5, 1, 21, 0, 0)
            << QStringLiteral("2019年5月1日21时楔子-定时备份.ewd");
        QTest::newRow("timed, midnight")
            << int(CopyKind::Timed) << QStringLiteral("楔子") << at(2019, 5, 2, 0, 0, 0)
            << QStringLiteral("2019年5月2日楔子-定时备份.ewd");
        QTest::newRow("timed, seconds after midnight")
            << int(CopyKind::Timed) << QStringLiteral("楔子") << at(2019, 5, 2, 0, 0, 7)
            << QStringLiteral("2019年5月2日0时0分7秒楔子-定时备份.ewd");
        QTest::newRow("timed, minutes after midnight")
            << int(CopyKind::Timed) << QString() << at(2019, 12, 31, 0, 10, 0)
            << QStringLiteral("2019年12月31日0时10分-定时备份.ewd");
    }
    void backupNames() {
        QFETCH(int, kind);
        QFETCH(QString, chapter);
        QFETCH(QDateTime, when);
        QFETCH(QString, name);
        // The kind travels through the table as int and is cast back to CopyKind.
        QCOMPARE(BackupNames::fileName(CopyKind(kind), chapter, when), name);
    }

    // --- status texts ------------------------------------------------------

    void statusTexts() {
        // With empty names and zero counts, every label and its fixed spacing stays in place.
        QCOMPARE(StatusTexts::caption(QString(), QString(), QString(), 0, 0),
                 QStringLiteral("砚舟 V1.0 免费版  当前书：  今日字数：0  当前卷：    当前章节：  字数：0"));
        // Today's count sits after the book; the chapter's own count comes last.
        QCOMPARE(
            StatusTexts::caption(QStringLiteral("默认小说1"), QStringLiteral("默认卷1"),
                                 QStringLiteral("第1章"), 250, 1250),
            QStringLiteral(
                "砚舟 V1.0 免费版  当前书：默认小说1  今日字数：1250  当前卷：默认卷1    当前章节：第1章  "
                "字数：250"));
        QCOMPARE(StatusTexts::sheetName(1234567), QStringLiteral("统计字数：1234567"));
        // A negative count is printed as given.
        QCOMPARE(StatusTexts::pageText(QStringLiteral("默认小说1"), QStringLiteral("默认卷1"),
                                       QStringLiteral("第1章"), -3),
                 QStringLiteral("当前书：默认小说1  当前卷：默认卷1  当前章：第1章  字数：-3"));
    }

    // --- working chapter ----------------------------------------------------

    void depthTable_data() {
        // select is a FakeCatalog index laid out by makeLibrary; values are the expected book,
        // volume and chapter; noVolumeMessage is the expected bookWithoutVolumes flag.
        QTest::addColumn<int>("select");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("noVolumeMessage");
        // Each row starts from the chapter 第1章 of 默认小说1 / 默认卷1.
        const QStringList start{QStringLiteral("默认小说1"), QStringLiteral("默认卷1"),
                                QStringLiteral("第1章")};
        // Chapter 4 replaces all three levels, including its volume 默认卷2.
        QTest::newRow("chapter") << 4 << true
                                 << QStringList{QStringLiteral("默认小说1"), QStringLiteral("默认卷2"),
                                                QStringLiteral("楔子")}
                                 << false;
        // Selecting volume 1 sets the chapter to the default name 默认章节.
        QTest::newRow("volume") << 1 << true
                                << QStringList{QStringLiteral("默认小说1"), QStringLiteral("默认卷1"),
                                               QStringLiteral("默认章节")}
                                << false;
        // A book with a volume folder changes the book and keeps the old volume and chapter names.
        QTest::newRow("book with volumes")
            << 5 << true
            << QStringList{QStringLiteral("有卷书"), QStringLiteral("默认卷1"), QStringLiteral("第1章")}
            << false;
        // Book 6 has a folder but no volume folder and book 7 has no folder at all; both change
        // the book and raise the flag.
        QTest::newRow("book without volumes")
            << 6 << true
            << QStringList{QStringLiteral("空书"), QStringLiteral("默认卷1"), QStringLiteral("第1章")}
            << true;
        QTest::newRow("book without a folder")
            << 7 << true
            << QStringList{QStringLiteral("不在盘上"), QStringLiteral("默认卷1"), QStringLiteral("第1章")}
            << true;
        // No selection or an unloaded catalog leaves the start values.
        QTest::newRow("nothing selected") << -1 << true << start << false;
        QTest::newRow("catalog closed") << 4 << false << start << false;
    }
    void depthTable() {
        QFETCH(int, select);
        QFETCH(bool, loaded);
        QFETCH(QStringList, values);
        QFETCH(bool, noVolumeMessage);

        QTemporaryDir tmp;
        const DataDir dir(tmp.path());
        FakeCatalog catalog;
        makeLibrary(dir, catalog);
        WorkingChapter working;
        // Each row first follows chapter 2 to depth 3, which sets the shared start values.
        catalog.select(2);
        QCOMPARE(working.follow(&catalog, dir).depth, 3);

        catalog.select(select);
        catalog.setLoaded(loaded);
        const WorkingChapter::FollowResult result = working.follow(&catalog, dir);
        QCOMPARE((QStringList{working.book(), working.volume(), working.chapter()}), values);
        QCOMPARE(result.bookWithoutVolumes, noVolumeMessage);
        // Following a null catalog reports depth 0 and leaves the names as they were.
        QCOMPARE(working.follow(nullptr, dir).depth, 0);
        QCOMPARE((QStringList{working.book(), working.volume(), working.chapter()}), values);
    }

    void chapterSaveTarget() {
        QTemporaryDir tmp;
        const DataDir dir(tmp.path());
        FakeCatalog catalog;
        makeLibrary(dir, catalog);
        WorkingChapter working;
        using Status = WorkingChapter::ChapterTarget::Status;

        // Nothing taken yet: the book is empty and nothing is saved.
        QCOMPARE(working.chapterTarget(dir).status, Status::Skip);

        catalog.select(2);
        working.follow(&catalog, dir);
        WorkingChapter::ChapterTarget target = working.chapterTarget(dir);
        QCOMPARE(target.status, Status::Save);
        // The Save path is books/book/volume/chapter.ewd.
        QCOMPARE(target.path, dir.books() + QStringLiteral("/默认小说1/默认卷1/第1章.ewd"));

        // A book selected: the old volume and chapter may belong to another
        // book, so the save waits for a volume or chapter of its own.
        catalog.select(5);
        working.follow(&catalog, dir);
        QVERIFY(working.isChapterSaveSuspended());
        QCOMPARE(working.chapterTarget(dir).status, Status::Skip);
        catalog.select(-1);
        working.follow(&catalog, dir);
        QCOMPARE(working.chapterTarget(dir).status, Status::Skip);
        // Selecting volume 1 ends the suspension; the chapter takes the default name.
        catalog.select(1);
        working.follow(&catalog, dir);
        target = working.chapterTarget(dir);
        QCOMPARE(target.status, Status::Save);
        QCOMPARE(target.path, dir.books() + QStringLiteral("/默认小说1/默认卷1/默认章节.ewd"));

        // A rename sets the value of its depth at once.
        working.rename(3, QStringLiteral("楔子"));
        QCOMPARE(working.chapterTarget(dir).path,
                 dir.books() + QStringLiteral("/默认小说1/默认卷1/楔子.ewd"));
        // A rename at depth 0 leaves the chapter name unchanged.
        working.rename(0, QStringLiteral("ignored"));
        QCOMPARE(working.chapter(), QStringLiteral("楔子"));

        // An empty chapter name never saves over a file named ".ewd".
        working.rename(3, QString());
        QCOMPARE(working.chapterTarget(dir).status, Status::Skip);
        working.rename(3, QStringLiteral("第1章"));
        // An empty volume name also gives Skip, not BadName.
        working.rename(2, QString());
        QCOMPARE(working.chapterTarget(dir).status, Status::Skip);

        // Names that would lead out of their folder are refused, not saved.
        working.rename(2, QStringLiteral(".."));
        QCOMPARE(working.chapterTarget(dir).status, Status::BadName);
        working.rename(2, QStringLiteral("默认卷1"));
        // A chapter name with separators gives BadName as well.
        working.rename(3, QStringLiteral("../../x"));
        QCOMPARE(working.chapterTarget(dir).status, Status::BadName);

        // The book's folder deleted: the chapter save stops quietly.
        working.rename(3, QStringLiteral("第1章"));
        // Only the book folder is removed; the names stay, yet the target turns to Skip.
        QVERIFY(QDir(dir.books() + QStringLiteral("/默认小说1")).removeRecursively());
        QCOMPARE(working.chapterTarget(dir).status, Status::Skip);
    }

    // A single name is nonempty, is neither "." nor "..", and holds no separator or NUL; other
    // dots, even three in a row, pass.
    void fileNameRule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("single");
        QTest::newRow("chapter") << QStringLiteral("第1章") << true;
        QTest::newRow("dots inside") << QStringLiteral("楔子.上") << true;
        QTest::newRow("three dots") << QStringLiteral("...") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        QTest::newRow("separator") << QStringLiteral("a/b") << false;
        QTest::newRow("nul") << QStringLiteral("a") + QChar(0) << false;
    }
    void fileNameRule() {
        QFETCH(QString, name);
        QFETCH(bool, single);
        QCOMPARE(FileNameRule::isSingleName(name), single);
    }

    void saveHealthShowsWhatFailsNow() {
        SaveHealth health;
        QCOMPARE(health.text(), QString());
        // failed returns true for a target's new failure and false when the same target fails
        // again.
        QVERIFY(health.failed(QStringLiteral("章节文件"), QStringLiteral("No space left on device")));
        QVERIFY(!health.failed(QStringLiteral("章节文件"), QStringLiteral("No space left on device")));
        // Different system texts map to the same plain reason; the targets are listed in the order
        // they failed here.
        QVERIFY(health.failed(QStringLiteral("自动备份"), QStringLiteral("write: No space left on device")));
        QCOMPARE(health.text(), QStringLiteral("保存失败：章节文件、自动备份 — 磁盘已满"));
        // The notice is appended after a separator beside the failures.
        health.setNotice(QStringLiteral("未写入"));
        QCOMPARE(health.text(), QStringLiteral("保存失败：章节文件、自动备份 — 磁盘已满　｜　未写入"));
        health.succeeded(QStringLiteral("章节文件"));
        health.succeeded(QStringLiteral("自动备份"));
        // With both targets succeeded and the notice cleared, the text is empty again.
        health.setNotice(QString());
        QCOMPARE(health.text(), QString());
        // A new episode is a new report.
        QVERIFY(health.failed(QStringLiteral("自动备份"), QStringLiteral("Read-only file system")));
        QCOMPARE(health.text(), QStringLiteral("保存失败：自动备份 — 磁盘只读，不能写入"));
        // plainReason shortens a known system message and returns unknown text unchanged.
        QCOMPARE(SaveHealth::plainReason(QStringLiteral("无法保存文件“/x/a.ewd”：此文件或目录不存在")),
                 QStringLiteral("文件夹不存在"));
        QCOMPARE(SaveHealth::plainReason(QStringLiteral("奇怪的错")), QStringLiteral("奇怪的错"));
    }

    // Every row adopts /b/书/卷/第1章.ewd before its notices; path is the owned path expected
    // afterwards.
    void chapterOwnerFollowsTheCatalog_data() {
        QTest::addColumn<QStringList>("notices"); // "rename OLD NEW" or "remove PATH"
        QTest::addColumn<QString>("path");        // empty: deleted
        QTest::newRow("chapter renamed")
            << QStringList{QStringLiteral("rename /b/书/卷/第1章.ewd /b/书/卷/楔子.ewd")}
            << QStringLiteral("/b/书/卷/楔子.ewd");
        QTest::newRow("volume renamed") << QStringList{QStringLiteral("rename /b/书/卷 /b/书/卷三")}
                                        << QStringLiteral("/b/书/卷三/第1章.ewd");
        QTest::newRow("book renamed")
            << QStringList{QStringLiteral("rename /b/书 /b/新书")} << QStringLiteral("/b/新书/卷/第1章.ewd");
        // Renaming a sibling folder, or a file whose name only begins like the chapter's, must not
        // move it.
        QTest::newRow("sibling renamed")
            << QStringList{QStringLiteral("rename /b/书/卷二 /b/书/卷三"),
                           QStringLiteral("rename /b/书/卷/第1章x.ewd /b/书/卷/y.ewd")}
            << QStringLiteral("/b/书/卷/第1章.ewd");
        // 卷甲 begins with 卷, yet only the exact folder followed the first rename, so the second
        // rename carries the chapter on to 卷乙.
        QTest::newRow("name prefix is no parent")
            << QStringList{QStringLiteral("rename /b/书/卷 /b/书/卷甲"),
                           QStringLiteral("rename /b/书/卷甲 /b/书/卷乙")}
            << QStringLiteral("/b/书/卷乙/第1章.ewd");
        QTest::newRow("chapter removed")
            << QStringList{QStringLiteral("remove /b/书/卷/第1章.ewd")} << QString();
        QTest::newRow("book removed") << QStringList{QStringLiteral("remove /b/书")} << QString();
        // Once Deleted, a later rename onto the old path does not bring ownership back.
        QTest::newRow("removed, then a new one of that name")
            << QStringList{QStringLiteral("remove /b/书/卷/第1章.ewd"),
                           QStringLiteral("rename /b/书/卷/第9章.ewd /b/书/卷/第1章.ewd")}
            << QString();
        // Removing 书2 leaves 书 owned despite the shared prefix.
        QTest::newRow("other book removed")
            << QStringList{QStringLiteral("remove /b/书2")} << QStringLiteral("/b/书/卷/第1章.ewd");
    }
    void chapterOwnerFollowsTheCatalog() {
        QFETCH(QStringList, notices);
        QFETCH(QString, path);
        ChapterOwner owner;
        owner.adopt(QStringLiteral("/b/书/卷/第1章.ewd"));
        for (const QString& notice : notices) {
            // Notices split on single spaces, so the test paths must contain none.
            const QStringList words = notice.split(QLatin1Char(' '));
            if (words[0] == QLatin1String("rename"))
                owner.entryRenamed(words[1], words[2]);
            else
                owner.entryRemoved(words[1]);
        }
        if (path.isEmpty()) {
            QCOMPARE(owner.state(), ChapterOwner::State::Deleted);
            return;
        }
        QCOMPARE(owner.state(), ChapterOwner::State::Owned);
        QCOMPARE(owner.path(), path);
        QString book, volume, chapter;
        // names splits the owned path under root /b into book, volume and chapter; the three must
        // rebuild the path exactly.
        QVERIFY(owner.names(QStringLiteral("/b"), &book, &volume, &chapter));
        QCOMPARE(QStringLiteral("/b/%1/%2/%3.ewd").arg(book, volume, chapter), path);
        owner.release();
        // After release, names fails.
        QVERIFY(!owner.names(QStringLiteral("/b"), &book, &volume, &chapter));
    }

private:
    // 默认小说1 (0) / 默认卷1 (1) / 第1章 (2); 默认卷2 (3) / 楔子 (4); the book
    // 有卷书 (5) has a volume folder, 空书 (6) has none and 不在盘上 (7) has no
    // folder at all.
    static void makeLibrary(const DataDir& dir, FakeCatalog& catalog) {
        // Folders on disk for books 0 and 5 and the bare book 6; book 7 gets none.
        QVERIFY(QDir().mkpath(dir.books() + QStringLiteral("/默认小说1/默认卷1")));
        QVERIFY(QDir().mkpath(dir.books() + QStringLiteral("/默认小说1/默认卷2")));
        QVERIFY(QDir().mkpath(dir.books() + QStringLiteral("/有卷书/默认卷1")));
        QVERIFY(QDir().mkpath(dir.books() + QStringLiteral("/空书")));
        // add takes a parent index, -1 for a book, and returns the new item's index, so indices
        // follow the order of these calls.
        const int book = catalog.add(-1, QStringLiteral("默认小说1"));
        catalog.add(catalog.add(book, QStringLiteral("默认卷1")), QStringLiteral("第1章"));
        catalog.add(catalog.add(book, QStringLiteral("默认卷2")), QStringLiteral("楔子"));
        catalog.add(-1, QStringLiteral("有卷书"));
        catalog.add(-1, QStringLiteral("空书"));
        catalog.add(-1, QStringLiteral("不在盘上"));
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestChapterLogic)
#include "test_chapter_logic.moc"
