// The writing history over three years of days (three chapters a day):
// saving it (as after every pause in the typing), loading it (at start-up)
// and the figures of the "写作统计" window; and what the tracker spends on
// one keystroke in a chapter of 4,000 and of 20,000 characters.
#include "editor/editor_document.h"
#include "platform/clock.h"
#include "progress/writing_history.h"
#include "progress/writing_stats.h"
#include "progress/writing_tracker.h"

#include "../support/median.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace yz;
using namespace yz::progress;

namespace {} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("写作记录.txt"));
    // A fixed day makes the history, the streak and the last-30-days figures independent of when
    // the benchmark runs.
    const QDate today(2026, 12, 14);
    WritingHistory history;
    history.setGoal(4000);
    // 3 × 365 + 1 = 1096 days back from today, today included, with three entries each, 3288 in
    // all.
    for (int d = 0; d < 3 * 365 + 1; ++d) {
        for (int c = 0; c < 3; ++c)
            history.add(today.addDays(-d),
                        QStringLiteral("长夜/第%1卷/第%2章").arg(d / 100 + 1).arg(d * 3 + c + 1),
                        {1000 + (d * 37 + c * 11) % 3000, (d % 5 == 0) ? 200 : 0});
    }
    const int runs = 21;
    // Each of the 21 runs writes to the same path.
    const double save = medianMs(runs, [&] { history.save(path); });
    WritingHistory loaded;
    const double load = medianMs(runs, [&] { loaded.load(path); });
    WritingStats stats;
    const double figures = medianMs(runs, [&] { stats = WritingStats::of(loaded, today); });
    const double lastDays = medianMs(runs, [&] { WritingStats::lastDays(loaded, today, 30); });
    std::printf("history of %lld days, %lld bytes\n", qlonglong(loaded.days().size()),
                qlonglong(QFileInfo(path).size()));
    std::printf("save              %8.2f ms\n", save);
    std::printf("load              %8.2f ms\n", load);
    std::printf("window figures    %8.2f ms  (longest streak %d days)\n", figures, stats.longestStreak);
    std::printf("last 30 days      %8.3f ms\n", lastDays);

    // The clock stays fixed at 20:00 on that day for every keystroke.
    FixedClock clock{QDateTime(today, QTime(20, 0))};
    for (int size : {4000, 20000}) {
        editor::EditorDocument document;
        // size copies of a single character; the cursor below starts at its end.
        QTextCursor(document.current()).insertText(QString(size, QChar(0x6797)));
        WritingTracker tracker(&document, tmp.filePath(QStringLiteral("t.txt")), &clock,
                               [] { return QString(); });
        QTextCursor cursor(document.current());
        cursor.movePosition(QTextCursor::End);
        // The 201 inserts lengthen the chapter by 201 characters while it is measured.
        const double key = medianMs(201, [&] { cursor.insertText(QStringLiteral("字")); });
        std::printf("keystroke in %5d-character chapter %6.3f ms (with the tracker)\n", size, key);
    }
    return 0;
}
