// The 小黑屋 arithmetic and the sittings file, without widgets.
#include "focus/sitting.h"
#include "progress/sitting_log.h"
#include "progress/writing_history.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace yz;
using focus::Sitting;
using progress::SittingLog;
using progress::SittingRecord;

namespace {
// The start is ten minutes before midnight, so sittings in these tests can run into the next day.
const QDateTime kStart(QDate(2024, 3, 9), QTime(23, 50, 0));
}

class TestSitting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a goal of 300 words or 30 minutes, the progress since the start, whether the
    // goal is met, and the text of what is left, which is empty once the goal is met.
    void goalAndWhatIsLeft_data() {
        QTest::addColumn<bool>("minutes");
        QTest::addColumn<qint64>("written"); // net since the start
        QTest::addColumn<int>("seconds");    // since the start
        QTest::addColumn<bool>("met");
        QTest::addColumn<QString>("left");
        QTest::newRow("words, none yet") << false << qint64(0) << 0 << false << "还差 300 字";
        // Deleted text counts against the author: a net -20 leaves 300 + 20 = 320 still to write.
        QTest::newRow("words, some deleted") << false << qint64(-20) << 60 << false << "还差 320 字";
        QTest::newRow("words, one short") << false << qint64(299) << 0 << false << "还差 1 字";
        QTest::newRow("words, exactly") << false << qint64(300) << 0 << true << "";
        // At 1799 seconds, the text rounds the started minute up to 1 left, while the record below
        // keeps 1799 / 60 = 29 whole minutes.
        QTest::newRow("minutes, a started minute is whole")
            << true << qint64(0) << 30 * 60 - 1 << false << "还差 1 分钟";
        // For a minutes goal, the words written change nothing in whether it is met.
        QTest::newRow("minutes, five left") << true << qint64(500) << 25 * 60 << false << "还差 5 分钟";
        QTest::newRow("minutes, done") << true << qint64(0) << 30 * 60 << true << "";
    }
    void goalAndWhatIsLeft() {
        QFETCH(bool, minutes);
        QFETCH(qint64, written);
        QFETCH(int, seconds);
        QFETCH(bool, met);
        QFETCH(QString, left);
        // The sitting starts from a count of 1000 already written, so passing 1000 + written gives
        // it the net progress of each row.
        const Sitting s(minutes ? Sitting::Kind::Minutes : Sitting::Kind::Words, minutes ? 30 : 300, kStart,
                        1000);
        const QDateTime now = kStart.addSecs(seconds);
        QCOMPARE(s.isMet(1000 + written, now), met);
        QCOMPARE(s.remainingText(1000 + written, now), left);
        // The record's words are the difference from the count at the start; its minutes are whole
        // minutes, rounded down.
        const SittingRecord r = s.record(1000 + written, now, SittingRecord::Ending::Forced);
        QCOMPARE(r.words, written);
        QCOMPARE(r.minutes, qint64(seconds / 60));
        QCOMPARE(r.met, met);
        QCOMPARE(r.end, now);
    }

    // A sitting that runs past midnight keeps the writing of both days;
    // days before the start do not count.
    void writingPastMidnightCounts() {
        progress::WritingHistory history;
        history.add(kStart.date().addDays(-1), QStringLiteral("书/卷/章"), {5000, 0});
        history.add(kStart.date(), QStringLiteral("书/卷/章"), {100, 40});
        // Only the start date and later count: the 5000 from the day before are left out, and so
        // is the second number of each pair, here 40, which leaves 100.
        const qint64 atStart = Sitting::writtenSince(history, kStart.date());
        QCOMPARE(atStart, qint64(100));
        const Sitting s(Sitting::Kind::Words, 300, kStart, atStart);
        history.add(kStart.date(), QStringLiteral("书/卷/章"), {120, 0});
        history.add(kStart.date().addDays(1), QString(), {200, 999}); // pasted text does not count
        // From the start date on, 100 + 120 + 200 = 420 counted, minus the 100 at the start, gives
        // 320.
        QCOMPARE(s.words(Sitting::writtenSince(history, kStart.date())), qint64(320));
    }

    // The file: every field back as written, an ending replacing the start's
    // record, a damaged line skipped, and a file that is not ours refused.
    void sittingsFile() {
        SittingLog log;
        SittingRecord open;
        open.start = kStart;
        open.kind = SittingRecord::GoalKind::Minutes;
        open.goal = 30;
        log.put(open);
        SittingRecord earlier;
        earlier.start = kStart.addDays(-1);
        earlier.end = earlier.start.addSecs(3600);
        earlier.goal = 300;
        earlier.words = 312;
        earlier.minutes = 60;
        earlier.met = true;
        earlier.ending = SittingRecord::Ending::Left;
        log.put(earlier);
        SittingRecord ended = open;
        ended.end = kStart.addSecs(600);
        ended.words = 80;
        ended.minutes = 10;
        ended.ending = SittingRecord::Ending::Forced;
        // ended has the same start as open, so it replaces open rather than being added; the list
        // comes back with the earlier sitting first.
        log.put(ended);
        QCOMPARE(log.sittings(), (QList<SittingRecord>{earlier, ended}));
        // recent(1) gives only the latest sitting.
        QCOMPARE(log.recent(1), QList<SittingRecord>{ended});
        QCOMPARE(log.metCount(), 1);
        QCOMPARE(SittingLog::outcomeText(ended), QStringLiteral("未达成（强制退出）"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("小黑屋记录.txt"));
        QVERIFY(log.save(path));
        QByteArray bytes;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
        file.close();
        // A line with "many" where a number belongs is damaged; fromBytes still succeeds and drops
        // only that line.
        bytes += "2024-03-10T08:00:00\t-\t字\tmany\t0\t0\t未达成\t未结束\n";
        SittingLog again;
        QVERIFY(again.fromBytes(bytes));
        QCOMPARE(again.sittings(), log.sittings());

        // A header that belongs to another kind of file makes fromBytes fail.
        QVERIFY(!again.fromBytes("砚舟写作记录 1\n目标\t100\n"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a sittings file\n");
        file.close();
        QString error;
        // load reports why it failed through error.
        QVERIFY(!again.load(path, &error));
        QVERIFY(error.contains(QStringLiteral("不是砚舟的小黑屋记录")));
    }
};

QTEST_MAIN(TestSitting)
#include "test_sitting.moc"
