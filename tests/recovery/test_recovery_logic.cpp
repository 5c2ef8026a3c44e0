/*
 * Tests the recovery parts without the application: reading backup names into kind, chapter and
 * time; listing a folder newest first; reading a copy into text with a status and reason; line
 * diffs and their summaries; pruning dated copies; the session marker that tells a crash from a
 * clean end; and the crash scan that picks what to offer. Each test builds its own Folder in a
 * temporary directory and sets every file's modification time explicitly, because the listing
 * order and the scan's newer-than checks rest on those times. The scan is handed the marker's
 * verdict directly as {unclean, started}, so marker and scan are checked apart.
 */
#include "copy_fixture.h"

#include "chapter/journal_writer.h"
#include "recovery/backup_listing.h"
#include "recovery/copy_reader.h"
#include "recovery/crash_scan.h"
#include "recovery/line_diff.h"
#include "recovery/retention.h"
#include "recovery/session_marker.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace yz;
using namespace yz::recovery;
using namespace recovery_fixture;

// Lets BackupKind be used as a QTest data column.
Q_DECLARE_METATYPE(yz::recovery::BackupKind)

namespace {

// Creates both the backups and books folders up front. chapter() places chapter files two folders
// down inside books, and copy() puts files straight into backups; both return the path written.
struct Folder {
    QTemporaryDir run;
    DataDir dir{run.path()};
    Folder() {
        QDir().mkpath(dir.backups());
        QDir().mkpath(dir.books());
    }
    QString chapter(const QString& name, const QString& text, const QDateTime& when) const {
        return put(DataDir::join(dir.books(), QStringLiteral("书/卷")), name + QStringLiteral(".ewd"),
                   ewd(text), when);
    }
    QString copy(const QString& name, const QByteArray& bytes, const QDateTime& when) const {
        return put(dir.backups(), name, bytes, when);
    }
};

// Renders each diff line with a one-character mark, so a whole diff can be compared as a string
// list.
QStringList texts(const QList<LineDiff::Line>& lines) {
    QStringList out;
    for (const LineDiff::Line& line : lines) {
        // Same gives a space and Added gives "+"; every other op gives "-".
        const char* mark = line.op == LineDiff::Op::Same ? " " : line.op == LineDiff::Op::Added ? "+" : "-";
        out << QString::fromLatin1(mark) + line.text;
    }
    return out;
}

} // namespace

class TestRecoveryLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --- reading the backup folder ---------------------------------------

    void namesAreRead_data() {
        QTest::addColumn<QString>("name");
        // The file's modification time, which supplies the copy's time when its name carries none.
        QTest::addColumn<QDateTime>("modified");
        QTest::addColumn<BackupKind>("kind");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QDateTime>("time");
        const QDateTime m = at(21, 30, 5);
        // An untimed name takes its time from the file: here 21:30:05.
        QTest::newRow("automatic") << "第3章-自动备份.ewd" << m << BackupKind::Automatic << "第3章" << m;
        QTest::newRow("enter 1") << "第3章-回车备份1.ewd" << m << BackupKind::Enter1 << "第3章" << m;
        QTest::newRow("enter 2") << "第3章-回车备份2.ewd" << m << BackupKind::Enter2 << "第3章" << m;
        QTest::newRow("capsule") << "第3章-胶囊备份.ewd" << m << BackupKind::Capsule << "第3章" << m;
        QTest::newRow("closing") << "第3章-胶囊备份1.ewd" << m << BackupKind::ClosingCapsule << "第3章" << m;
        QTest::newRow("manual") << "第3章-手动备份.ewd" << m << BackupKind::Manual << "第3章" << m;
        // Nothing before the dash gives an empty chapter.
        QTest::newRow("no chapter") << "-自动备份.ewd" << m << BackupKind::Automatic << "" << m;
        // A timed name carries its own time, and the seconds are optional: 9时5分30秒 gives 9:05:30,
        // whatever the file's time.
        QTest::newRow("timed, seconds") << "2019年5月1日9时5分30秒第3章-定时备份.ewd" << m
                                        << BackupKind::Timed << "第3章" << at(9, 5, 30);
        // A date with no hour reads as midnight of that day.
        QTest::newRow("timed, midnight") << "2019年5月2日楔子-定时备份.ewd" << m << BackupKind::Timed
                                         << "楔子" << QDateTime(QDate(2019, 5, 2), QTime(0, 0));
        // 21时 before the chapter 5分钟, or 21时5分 before 钟: the file's
        // time tells which.
        QTest::newRow("ambiguous, read as 21:05")
            << "2019年5月1日21时5分钟-定时备份.ewd" << at(21, 5, 0) << BackupKind::Timed << "钟" << at(21, 5);
        // The same name with a file time of 21:00:01 is read the other way: 21:00 with chapter
        // 5分钟, since 21:05 would lie after the file's time.
        QTest::newRow("ambiguous, read as 21:00") << "2019年5月1日21时5分钟-定时备份.ewd" << at(21, 0, 1)
                                                  << BackupKind::Timed << "5分钟" << at(21, 0);
        QTest::newRow("before a restore") << "2019年5月1日21时30分第3章-恢复前备份.ewd" << m
                                          << BackupKind::PreRestore << "第3章" << at(21, 30);
        QTest::newRow("before a replace") << "2019年5月1日21时30分5秒第3章-替换前备份.ewd" << m
                                          << BackupKind::PreReplace << "第3章" << at(21, 30, 5);
    }
    void namesAreRead() {
        QFETCH(QString, name);
        QFETCH(QDateTime, modified);
        QFETCH(BackupKind, kind);
        QFETCH(QString, chapter);
        QFETCH(QDateTime, time);
        // parse() yields an empty optional for a name it does not recognise.
        const std::optional<BackupCopy> copy = BackupListing::parse(name, modified);
        QVERIFY(copy);
        QCOMPARE(copy->kind, kind);
        QCOMPARE(copy->chapter, chapter);
        QCOMPARE(copy->time(), time);
    }

    void listingIsNewestFirstAndSkipsOtherFiles() {
        Folder f;
        f.copy(QStringLiteral("第1章-自动备份.ewd"), ewd(QStringLiteral("a")), at(21, 0));
        f.copy(QStringLiteral("第2章-手动备份.ewd"), ewd(QStringLiteral("b")), at(22, 0));
        f.copy(QStringLiteral("2019年5月1日21时30分第1章-定时备份.ewd"), ewd(QStringLiteral("c")), at(23, 0));
        // A suffix after .ewd, a .txt file and an .ewd with no kind in its name are all left out
        // of the listing.
        f.copy(QStringLiteral("第1章-自动备份.ewd.Ab12Cd"), ewd(QStringLiteral("d")), at(23, 30));
        f.copy(QStringLiteral("笔记.txt"), "x", at(23, 40));
        f.copy(QStringLiteral("别的.ewd"), ewd(QStringLiteral("e")), at(23, 50));

        const QList<BackupCopy> all = BackupListing::list(f.dir.backups());
        QStringList names;
        for (const BackupCopy& copy : all)
            names << copy.fileName;
        // The timed copy's time is the one in its name (21:30), not when the
        // file was touched last.
        QCOMPARE(names, QStringList({QStringLiteral("第2章-手动备份.ewd"),
                                     QStringLiteral("2019年5月1日21时30分第1章-定时备份.ewd"),
                                     QStringLiteral("第1章-自动备份.ewd")}));
        // Two of the three listed copies belong to 第1章: the automatic one and the timed one.
        QCOMPARE(BackupListing::forChapter(all, QStringLiteral("第1章")).size(), 2);
        // The size counts only the three listed copies, not the skipped files.
        QCOMPARE(BackupListing::folderSize(all), QFileInfo(all.at(0).path).size() +
                                                     QFileInfo(all.at(1).path).size() +
                                                     QFileInfo(all.at(2).path).size());
    }

    // --- reading a copy ----------------------------------------------------

    void copiesAreReadOrRefusedWithAReason() {
        Folder f;
        const CopyText ok = CopyReader::read(
            f.copy(QStringLiteral("a-自动备份.ewd"), ewd(QStringLiteral("你好\nab")), at(1, 0)));
        QVERIFY(ok.ok());
        QCOMPARE(ok.text, QStringLiteral("你好\nab"));
        // The program's own count: the line end after Chinese text skips the a.
        QCOMPARE(ok.characters, 3);

        QByteArray torn = ewd(QStringLiteral("一段很长的文字"));
        // Cut to half its bytes, the copy must read as Damaged with a reason that says so.
        torn.truncate(torn.size() / 2);
        const CopyText damaged = CopyReader::read(f.copy(QStringLiteral("b-自动备份.ewd"), torn, at(1, 0)));
        QCOMPARE(damaged.status, CopyText::Status::Damaged);
        QVERIFY(damaged.reason.contains(QStringLiteral("损坏")));

        const CopyText locked = CopyReader::read(f.copy(
            QStringLiteral("c-自动备份.ewd"), ewd(QStringLiteral("秘密"), QStringLiteral("pw")), at(1, 0)));
        QCOMPARE(locked.status, CopyText::Status::Protected);
        QVERIFY(locked.reason.contains(QStringLiteral("密码")));

        // A path with no file behind it is Unreadable.
        const CopyText missing = CopyReader::read(DataDir::join(f.dir.backups(), QStringLiteral("无.ewd")));
        QCOMPARE(missing.status, CopyText::Status::Unreadable);
    }

    // --- compare -------------------------------------------------------------

    void diffOfAKnownPair() {
        const QList<LineDiff::Line> diff =
            LineDiff::compareTexts(QStringLiteral("第一段\n第二段\n第三段\n第四段"),
                                   QStringLiteral("第一段\n第三段\n第三段半\n第四段\n尾声"));
        // Expected: 第二章 removed, 第三段半 and 尾声 added, and the three shared lines kept in order.
        QCOMPARE(texts(diff), QStringList({QStringLiteral(" 第一段"), QStringLiteral("-第二段"),
                                           QStringLiteral(" 第三段"), QStringLiteral("+第三段半"),
                                           QStringLiteral(" 第四段"), QStringLiteral("+尾声")}));
        // Two added, one removed, taken from the marks above.
        const LineDiff::Summary summary = LineDiff::summarize(diff);
        QCOMPARE(summary.added, 2);
        QCOMPARE(summary.removed, 1);
        // The HTML uses full-width plus and minus signs before changed lines.
        const QString html = LineDiff::toHtml(diff);
        QVERIFY(html.contains(QStringLiteral("＋ 第三段半")));
        QVERIFY(html.contains(QStringLiteral("－ 第二段")));
    }

    void diffEdges_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("removed");
        // Empty text has no lines, so nothing is added or removed.
        QTest::newRow("both empty") << ""
                                    << "" << 0 << 0;
        QTest::newRow("from nothing") << ""
                                      << "a\nb" << 2 << 0;
        QTest::newRow("to nothing") << "a\nb"
                                    << "" << 0 << 2;
        QTest::newRow("same") << "a\nb"
                              << "a\nb" << 0 << 0;
        // \r\n and a lone \r both end a line, so these two texts hold the same lines.
        QTest::newRow("carriage returns count as line ends") << "a\r\nb"
                                                             << "a\rb" << 0 << 0;
        // A changed line counts as one removed and one added.
        QTest::newRow("one changed") << "a\nb\nc"
                                     << "a\nB\nc" << 1 << 1;
    }
    void diffEdges() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, added);
        QFETCH(int, removed);
        const QList<LineDiff::Line> diff = LineDiff::compareTexts(before, after);
        QCOMPARE(LineDiff::summarize(diff).added, added);
        QCOMPARE(LineDiff::summarize(diff).removed, removed);
    }

    void diffBeyondTheEditLimitStillAccountsForEveryLine() {
        QStringList before, after;
        for (int i = 0; i < 300; ++i) {
            before << QStringLiteral("旧%1").arg(i);
            after << QStringLiteral("新%1").arg(i);
        }
        before.prepend(QStringLiteral("开头"));
        after.prepend(QStringLiteral("开头"));
        // The third argument caps the edits; 300 changed lines exceed a cap of 10.
        const QList<LineDiff::Line> diff = LineDiff::compare(before, after, 10);
        // 601 = the shared first line + 300 removed + 300 added: nothing is lost past the cap.
        QCOMPARE(diff.size(), 601);
        QCOMPARE(diff.first().op, LineDiff::Op::Same);
        QCOMPARE(LineDiff::summarize(diff).added, 300);
        QCOMPARE(LineDiff::summarize(diff).removed, 300);
        // Within the limit the result is the shortest one.
        QCOMPARE(LineDiff::summarize(LineDiff::compare(before, after)).added, 300);
    }

    // --- old copies ------------------------------------------------------------

    void retentionKeepsTheNewestTimedCopiesAndNeverTheFixedNames() {
        Folder f;
        // Five timed copies of 第1章, written 10:01 to 10:05.
        for (int m = 1; m <= 5; ++m)
            f.copy(QStringLiteral("2019年5月1日10时%1分第1章-定时备份.ewd").arg(m), "x", at(10, m));
        // Three pre-restore copies of 第2章, written 11:01 to 11:03.
        for (int m = 1; m <= 3; ++m)
            f.copy(QStringLiteral("2019年5月1日11时%1分第2章-恢复前备份.ewd").arg(m), "x", at(11, m));
        // The copies a replace across the book took: what takes it back.
        for (int m = 1; m <= 3; ++m)
            f.copy(QStringLiteral("2019年5月1日12时%1分第1章-替换前备份.ewd").arg(m), "x", at(12, m));
        // Fixed-name copies, which the test's name says are never pruned.
        f.copy(QStringLiteral("第1章-自动备份.ewd"), "x", at(9, 0));
        f.copy(QStringLiteral("第1章-手动备份.ewd"), "x", at(9, 0));

        Retention retention(f.dir);
        // A fresh folder keeps 0.
        QCOMPARE(retention.keep(), 0);
        QCOMPARE(retention.prune(), 0); // 0 keeps everything

        // setKeep() reports success, and the value persists: a new Retention on the same folder
        // reads 2.
        QVERIFY(retention.setKeep(2));
        QCOMPARE(Retention(f.dir).keep(), 2);
        // With keep 2: the three oldest timed copies (10:01 to 10:03) and the oldest pre-restore
        // copy (11:01), 4 in all. All three pre-replace copies stay.
        QCOMPARE(Retention::excess(f.dir.backups(), 2).size(), 4);
        QCOMPARE(retention.prune(), 4);
        // Sorted by name to compare with the expected list.
        QStringList left = QDir(f.dir.backups()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(left,
                 QStringList({QStringLiteral("2019年5月1日10时4分第1章-定时备份.ewd"),
                              QStringLiteral("2019年5月1日10时5分第1章-定时备份.ewd"),
                              QStringLiteral("2019年5月1日11时2分第2章-恢复前备份.ewd"),
                              QStringLiteral("2019年5月1日11时3分第2章-恢复前备份.ewd"),
                              QStringLiteral("2019年5月1日12时1分第1章-替换前备份.ewd"),
                              QStringLiteral("2019年5月1日12时2分第1章-替换前备份.ewd"),
                              QStringLiteral("2019年5月1日12时3分第1章-替换前备份.ewd"),
                              QStringLiteral("第1章-手动备份.ewd"), QStringLiteral("第1章-自动备份.ewd")}));
    }

    // --- the crash marker ----------------------------------------------------

    void markerTellsACrashFromACleanEnd() {
        Folder f;
        SessionMarker first(f.dir);
        QVERIFY(!first.begin(at(8, 0)).unclean); // a first start ever
        // Killed: end() never ran.
        const SessionMarker::LastRun afterKill = SessionMarker(f.dir).begin(at(9, 0));
        QVERIFY(afterKill.unclean);
        QCOMPARE(afterKill.started, at(8, 0));
        // end() marks the run as finished cleanly, so the next begin() is clean.
        SessionMarker(f.dir).end();
        QVERIFY(!SessionMarker(f.dir).begin(at(10, 0)).unclean);
    }

    // --- what a crash left -------------------------------------------------------

    void copiesNewerThanTheirChapterAreOfferedAfterACrashOnly() {
        Folder f;
        // The chapter file is written at 10:00; the copies below are at 9:59, 10:05 and 10:03.
        const QString chapterFile = f.chapter(QStringLiteral("第1章"), QStringLiteral("旧的文字"), at(10, 0));
        // Older than the chapter, so it holds nothing new.
        f.copy(QStringLiteral("第1章-自动备份.ewd"), ewd(QStringLiteral("旧的文字")), at(9, 59));
        f.copy(QStringLiteral("第1章-回车备份1.ewd"), ewd(QStringLiteral("旧的文字\n新写的一段")), at(10, 5));
        // Also newer than the chapter, but only the newest copy of a chapter is offered.
        f.copy(QStringLiteral("第1章-胶囊备份.ewd"), ewd(QStringLiteral("新写")), at(10, 3));

        // After a clean run nothing is offered; this folder holds no leftovers.
        const CrashScan::Result clean = CrashScan::scan(f.dir, {false, at(9, 0)});
        QVERIFY(clean.offers.isEmpty());

        const CrashScan::Result crashed = CrashScan::scan(f.dir, {true, at(9, 0)});
        QCOMPARE(crashed.offers.size(), 1);
        const RecoveryOffer& offer = crashed.offers.first();
        QCOMPARE(offer.chapterFile, chapterFile);
        QCOMPARE(offer.chapterName, QStringLiteral("第1章"));
        QVERIFY(offer.copyPath.endsWith(QStringLiteral("第1章-回车备份1.ewd"))); // the newest
        QCOMPARE(offer.copyBytes, ewd(QStringLiteral("旧的文字\n新写的一段")));
        QCOMPARE(offer.chapterBytes, bytesOf(chapterFile));

        // The author takes the copy: the chapter's own text is kept first.
        QVERIFY(CrashScan::useCopy(offer, f.dir, at(12, 0)));
        QCOMPARE(bytesOf(chapterFile), offer.copyBytes);
        // With the clock at 12:00 the pre-restore name reads 12时 with no minutes, unlike 21时30分 in
        // the application test.
        QCOMPARE(
            bytesOf(DataDir::join(f.dir.backups(), QStringLiteral("2019年5月1日12时第1章-恢复前备份.ewd"))),
            offer.chapterBytes);
    }

    void nothingIsOfferedForCopiesThatHoldNothingNew_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<QDateTime>("written");
        const QString capsule = QStringLiteral("第1章-胶囊备份.ewd");
        // Newer than the chapter, but byte for byte the same.
        QTest::newRow("identical bytes") << capsule << ewd(QStringLiteral("章节的文字")) << at(10, 5);
        // Written at 9:00, before the chapter's 10:00.
        QTest::newRow("older than the chapter") << capsule << ewd(QStringLiteral("更早的文字")) << at(9, 0);
        QByteArray torn = ewd(QStringLiteral("章节的文字和更多"));
        // Cut short, so it cannot be read.
        torn.chop(10);
        QTest::newRow("damaged") << capsule << torn << at(10, 5);
        // What a replace across the book took away on purpose is no text lost.
        QTest::newRow("before a replace") << QStringLiteral("2019年5月1日10时5分第1章-替换前备份.ewd")
                                          << ewd(QStringLiteral("章节的旧名字")) << at(10, 5);
    }
    void nothingIsOfferedForCopiesThatHoldNothingNew() {
        QFETCH(QString, name);
        QFETCH(QByteArray, copy);
        QFETCH(QDateTime, written);
        Folder f;
        f.chapter(QStringLiteral("第1章"), QStringLiteral("章节的文字"), at(10, 0));
        f.copy(name, copy, written);
        // Even after a crash, none of these rows gives an offer.
        QVERIFY(CrashScan::scan(f.dir, {true, at(9, 0)}).offers.isEmpty());
    }

    void textOfNoChapterIsOfferedWhenWrittenInTheCrashedRun() {
        Folder f;
        // Text with no chapter, written at 10:00.
        f.copy(QStringLiteral("-自动备份.ewd"), ewd(QStringLiteral("还没选章节就写的")), at(10, 0));
        // The crashed run started at 9:00, so the copy was written during it and is offered.
        QCOMPARE(CrashScan::scan(f.dir, {true, at(9, 0)}).offers.size(), 1);
        // The crashed run started at 10:30, after the copy, so the copy belongs to an earlier run.
        QVERIFY(CrashScan::scan(f.dir, {true, at(10, 30)}).offers.isEmpty()); // from an earlier run
        // useCopy() reports false for text with no chapter; the application test shows such text
        // going into the editor instead.
        QVERIFY(
            !CrashScan::useCopy(CrashScan::scan(f.dir, {true, at(9, 0)}).offers.first(), f.dir, at(11, 0)));
    }

    // File times are coarse: a click's copy, the chapter it saved and the
    // journal written just after can share one tick. A tie is no proof that a
    // copy is behind, and the journal is then the newest of them.
    void copiesOfTheSameTickAreJudgedByTheirText() {
        {
            Folder f;
            f.chapter(QStringLiteral("第1章"), QStringLiteral("旧的文字"), at(10, 0));
            // Same tick as the chapter file but different text: still offered.
            f.copy(QStringLiteral("第1章-回车备份1.ewd"), ewd(QStringLiteral("旧的文字\n新的一段")),
                   at(10, 0));
            QCOMPARE(CrashScan::scan(f.dir, {true, at(9, 0)}).offers.size(), 1);
        }
        {
            Folder f; // text of no chapter: the click's copy held nothing yet
            // An empty no-chapter copy and a typing journal stamped with the same tick; the
            // journal's text must win.
            f.copy(QStringLiteral("-自动备份.ewd"), ewd(QString()), at(10, 0));
            // Writes the typing journal with no chapter, so its text stands alone like the
            // no-chapter copy.
            chapter::JournalWriter writer(f.dir.typingJournal());
            QVERIFY(writer.write({QString(), QString(), ewd(QStringLiteral("点了一下就写的"))}));
            setModified(f.dir.typingJournal(), at(10, 0));
            for (int round = 0; round < 2; ++round) { // whichever order the listing gives
                const CrashScan::Result result = CrashScan::scan(f.dir, {true, at(9, 0)});
                QCOMPARE(result.offers.size(), 1);
                // The one offer comes from the journal, described as 即时记录, not from the empty
                // copy.
                QCOMPARE(result.offers.first().copyDescription, QStringLiteral("即时记录"));
            }
        }
    }

    void leftoversOfCutOffSavesAreOfferedWhenNewerAndAlwaysListedForRemoval() {
        Folder f;
        const QString chapterFile = f.chapter(QStringLiteral("第1章"), QStringLiteral("旧"), at(10, 0));
        // A leftover of 第1章, written at 10:01, one minute after the chapter file.
        const QString newer = put(QFileInfo(chapterFile).absolutePath(), QStringLiteral("第1章.ewd.Xy12Zq"),
                                  ewd(QStringLiteral("旧和新")), at(10, 1));
        // A new chapter whose first save never got its rename.
        const QString fresh = put(QFileInfo(chapterFile).absolutePath(), QStringLiteral("第2章.ewd.Qq99Rr"),
                                  ewd(QStringLiteral("第二章的开头")), at(10, 2));
        // A leftover in the backups folder, older than the finished copy of the same name written
        // at 9:00.
        const QString stale =
            f.copy(QStringLiteral("第3章-自动备份.ewd.Ab12Cd"), ewd(QStringLiteral("x")), at(8, 0));
        f.copy(QStringLiteral("第3章-自动备份.ewd"), ewd(QStringLiteral("y")), at(9, 0));
        // leftoverTarget() drops the trailing suffix, and gives an empty string for a name without
        // one.
        QCOMPARE(CrashScan::leftoverTarget(QStringLiteral("第1章.ewd.Xy12Zq")), QStringLiteral("第1章.ewd"));
        QVERIFY(CrashScan::leftoverTarget(QStringLiteral("第1章.ewd")).isEmpty());

        // Leftovers are looked at on every start, clean or not.
        const CrashScan::Result result = CrashScan::scan(f.dir, {false, {}});
        // Both book-folder leftovers are offered, the existing chapter's first; the stale backups
        // leftover is not offered.
        QCOMPARE(result.offers.size(), 2);
        QCOMPARE(result.offers.at(0).copyPath, newer);
        QVERIFY(result.offers.at(0).chapterExists);
        QCOMPARE(result.offers.at(1).copyPath, fresh);
        QVERIFY(!result.offers.at(1).chapterExists);
        // All three leftovers are listed for removal, whether offered or not.
        QCOMPARE(QSet<QString>(result.leftovers.cbegin(), result.leftovers.cend()),
                 QSet<QString>({newer, fresh, stale}));

        // Using the leftover for a chapter that does not exist yet writes 第2章's own file.
        QVERIFY(CrashScan::useCopy(result.offers.at(1), f.dir, at(11, 0)));
        QCOMPARE(bytesOf(result.offers.at(1).chapterFile), ewd(QStringLiteral("第二章的开头")));
    }
};

QTEST_MAIN(TestRecoveryLogic)
#include "test_recovery_logic.moc"
