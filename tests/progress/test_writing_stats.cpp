/*
 * Checks writing statistics end to end. WritingStats::of derives streaks, the best day, totals,
 * goal days and per-book sums from a WritingHistory. WritingStatsWindow is built over a
 * WritingTracker that reads the history file, and its goal box writes the goal back to that file.
 * The DayBarsChart and YearCalendar widgets are checked on their own for label placement and
 * dark-palette colours. A last test checks that the books table's figure columns fit their titles
 * under a larger application font.
 */
#include "editor/editor_document.h"
#include "platform/clock.h"
#include "progress/day_bars_chart.h"
#include "progress/writing_stats.h"
#include "progress/writing_stats_window.h"
#include "progress/writing_tracker.h"
#include "progress/year_calendar.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace yz;
using namespace yz::progress;

using Days = QList<QPair<int, qint64>>;

namespace {
// "d:written" entries relative to `today` (d days back) in one book.
WritingHistory historyOf(const QDate& today, const QList<QPair<int, qint64>>& days) {
    // Each pair (days back, written) becomes an entry for one chapter key with nothing pasted; a
    // negative count of days back gives a date after today.
    WritingHistory h;
    for (const auto& [back, written] : days)
        h.add(today.addDays(-back), QStringLiteral("书/卷/章"), {written, 0});
    return h;
}
} // namespace

class TestWritingStats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void streaks_data();
    void streaks();
    void bestDayAndBooks();
    void window();
    void chartFiguresStayApart_data();
    void chartFiguresStayApart();
    void emptyDaysFollowADarkPalette();
    void booksTableTitlesFitALargerFont();
};

void TestWritingStats::streaks_data() {
    QTest::addColumn<Days>("days");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("longest");
    using D = Days;
    QTest::newRow("nothing") << D{} << 0 << 0;
    // An entry today alone makes a streak of 1.
    QTest::newRow("today only") << D{{0, 10}} << 1 << 1;
    // Entries one and two days back with today empty still give a current streak of 2, so an empty
    // today does not yet break it.
    QTest::newRow("through yesterday, today still empty") << D{{1, 5}, {2, 5}} << 2 << 2;
    // Yesterday is empty, so the current streak is 0 while the longest is the three older days.
    QTest::newRow("broken two days ago") << D{{2, 5}, {3, 5}, {4, 5}} << 0 << 3;
    // The net-negative day one back breaks the run: the current streak is today alone and the
    // longest is days two and three back.
    QTest::newRow("a day of net deletion breaks it") << D{{0, 5}, {1, -3}, {2, 5}, {3, 5}} << 1 << 2;
    // A day whose written count is zero does not count as a writing day.
    QTest::newRow("pasting alone is no writing") << D{{0, 0}} << 0 << 0;
    // The date after today is left out of the current streak (today and yesterday, 2) but counts
    // toward the longest (3).
    QTest::newRow("a date ahead of the clock") << D{{-1, 5}, {0, 5}, {1, 5}} << 2 << 3;
}

void TestWritingStats::streaks() {
    QFETCH(Days, days);
    QFETCH(int, current);
    QFETCH(int, longest);
    const QDate today(2026, 2, 28);
    const WritingStats s = WritingStats::of(historyOf(today, days), today);
    QCOMPARE(s.currentStreak, current);
    QCOMPARE(s.longestStreak, longest);
}

void TestWritingStats::bestDayAndBooks() {
    const QDate today(2026, 3, 1); // the day after 28 February
    // Worked figures: February 27 holds 800 + 400 = 1200, the best day; the total is 1200 + 1100 +
    // 30 = 2330; pasted is 100 + 5 = 105; the goal of 1000 is met on the 27th and 28th; the streak
    // of 27, 28 and 1 March crosses the month end.
    WritingHistory h;
    h.setGoal(1000);
    h.add(QDate(2026, 2, 27), QStringLiteral("甲/卷/一"), {800, 0});
    h.add(QDate(2026, 2, 27), QStringLiteral("乙/卷/一"), {400, 100});
    h.add(QDate(2026, 2, 28), QStringLiteral("甲/卷/二"), {1100, 0});
    // An entry with an empty key is still counted, under an empty book name.
    h.add(today, QString(), {30, 5});
    const WritingStats s = WritingStats::of(h, today);
    QCOMPARE(s.bestDay, QDate(2026, 2, 27));
    QCOMPARE(s.bestDayWritten, 1200);
    QCOMPARE(s.totalWritten, 2330);
    QCOMPARE(s.totalPasted, 105);
    QCOMPARE(s.daysGoalMet, 2);
    QCOMPARE(s.currentStreak, 3);
    QCOMPARE(s.perBook.value(QStringLiteral("甲")).written, 1900);
    QCOMPARE(s.perBook.value(QStringLiteral("乙")).pasted, 100);
    QCOMPARE(s.perBook.value(QString()).written, 30);
    // The last three days, oldest first, end with today.
    QCOMPARE(WritingStats::lastDays(h, today, 3), (QList<qint64>{1200, 1100, 30}));
}

void TestWritingStats::window() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("写作记录.txt"));
    const QDate today(2026, 3, 1);
    // Today 500, yesterday 2500, and 9 written 400 days back: the chart shows 30 days ending in
    // 500, the streak is 2, the best day is February 28, and the single book totals 3009.
    WritingHistory h = historyOf(today, {{0, 500}, {1, 2500}, {400, 9}});
    QVERIFY(h.save(path));
    FixedClock clock{QDateTime(today, QTime(8, 0))};
    editor::EditorDocument document;
    WritingTracker tracker(&document, path, &clock, [] { return QString(); });
    WritingStatsWindow window(&tracker, &clock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.objectName(), QStringLiteral("写作统计"));
    QCOMPARE(window.chart()->values().size(), 30);
    QCOMPARE(window.chart()->values().last(), 500);
    QVERIFY(window.summary()->text().contains(QStringLiteral("连续写作：2 天")));
    QVERIFY(window.summary()->text().contains(QStringLiteral("2026年2月28日，2500 字")));
    QCOMPARE(window.books()->item(0, 1)->text(), QStringLiteral("3009"));
    // Today's square is in the calendar, a day over a year back is not.
    QVERIFY(!window.calendar()->cellRect(today).isEmpty());
    // The day 400 back is more than a year before today, so the calendar has no cell for it.
    QVERIFY(window.calendar()->cellRect(today.addDays(-400)).isEmpty());

    // The goal typed in is kept in the history file.
    window.goalBox()->setFocus();
    window.goalBox()->setValue(2000);
    QMetaObject::invokeMethod(window.goalBox(), "editingFinished");
    QCOMPARE(tracker.goal(), 2000);
    WritingHistory onDisk;
    QVERIFY(onDisk.load(path));
    QCOMPARE(onDisk.goal(), 2000);
    // With a goal of 2000, only the 2500 day meets it.
    QVERIFY(window.summary()->text().contains(QStringLiteral("达到目标的日子：1 天")));
}

// The best day's figure and the goal's never cover each other: a goal above
// every day puts its line at the top, right under the best day's figure.
void TestWritingStats::chartFiguresStayApart_data() {
    QTest::addColumn<qint64>("goal");
    QTest::addColumn<int>("width");
    QTest::newRow("goal above every day") << qint64(5000) << 560;
    QTest::newRow("goal above every day, narrow chart") << qint64(5000) << 120;
    QTest::newRow("goal as high as the best day") << qint64(300) << 560;
    QTest::newRow("goal among the days") << qint64(150) << 560;
}

void TestWritingStats::chartFiguresStayApart() {
    QFETCH(qint64, goal);
    QFETCH(int, width);
    DayBarsChart chart;
    chart.resize(width, 180);
    // Four days with the best at 300; the rows put the goal above every day, equal to the best, or
    // between the days.
    chart.setDays(QDate(2026, 3, 1), {100, 0, 300, 200}, goal);
    const DayBarsChart::Labels labels = chart.labels();
    QCOMPARE(labels.mostText, QStringLiteral("最多 300 字"));
    QCOMPARE(labels.goalText, QStringLiteral("目标 %1").arg(goal));
    // On failure, the message prints both label rectangles.
    QVERIFY2(!labels.most.intersects(labels.goal), qPrintable(QStringLiteral("%1,%2 %3x%4 / %5,%6")
                                                                  .arg(labels.most.x())
                                                                  .arg(labels.most.y())
                                                                  .arg(labels.most.width())
                                                                  .arg(labels.most.height())
                                                                  .arg(labels.goal.x())
                                                                  .arg(labels.goal.y())));
    // Both labels also stay inside the widget, even in the narrow row.
    QVERIFY(chart.rect().contains(labels.most));
    QVERIFY(chart.rect().contains(labels.goal));
}

// Under a dark theme a day without writing is a square a shade off the dark
// ground, not a white one.
void TestWritingStats::emptyDaysFollowADarkPalette() {
    const QDate today(2026, 3, 1);
    YearCalendar calendar;
    QPalette dark = calendar.palette();
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    calendar.setPalette(dark);
    // Only today has writing, so the day before is an empty square.
    calendar.setDays(today, {{today, 500}}, 0);
    calendar.resize(calendar.sizeHint());
    const QImage shot = calendar.grab().toImage();
    const QColor empty = shot.pixelColor(calendar.cellRect(today.addDays(-1)).center());
    // The empty square must be dark under the dark palette, and different from the Base colour so
    // it can still be seen.
    QVERIFY2(empty.lightness() < 80, qPrintable(empty.name()));
    QVERIFY(empty != dark.color(QPalette::Base)); // still seen as a square
    QCOMPARE(shot.pixelColor(calendar.cellRect(today).center()), calendar.colourOf(500));
}

// With a larger system font the columns of figures are as wide as their
// titles ("手写净增（字）" was cut off).
void TestWritingStats::booksTableTitlesFitALargerFont() {
    const QFont usual = QApplication::font();
    QFont larger = usual;
    larger.setPointSizeF(16);
    QApplication::setFont(larger);
    // Restores the usual font when the test leaves this scope, including the early return a failed
    // check makes.
    const auto restore = qScopeGuard([&] { QApplication::setFont(usual); });
    QTemporaryDir tmp;
    const QDate today(2026, 3, 1);
    FixedClock clock{QDateTime(today, QTime(8, 0))};
    editor::EditorDocument document;
    WritingTracker tracker(&document, tmp.filePath(QStringLiteral("写作记录.txt")), &clock,
                           [] { return QString(); });
    WritingStatsWindow window(&tracker, &clock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QHeaderView* header = window.books()->horizontalHeader();
    // Columns 1 and 2 hold figures and are checked; column 0 is not.
    for (int c = 1; c < 3; ++c)
        QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                 qPrintable(
                     QStringLiteral("%1 < %2").arg(header->sectionSize(c)).arg(header->sectionSizeHint(c))));
}

QTEST_MAIN(TestWritingStats)
#include "test_writing_stats.moc"
