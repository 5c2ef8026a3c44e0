// A backup folder of 10,000 copies (100 chapters, each with its six copies of
// fixed names and 94 timed ones): listing it, opening the browser on it with
// every chapter shown, the retention check, the scan after a crash, and the
// compare of a long chapter. Prints figures; judges nothing.

#include "recovery/backup_browser.h"
#include "recovery/backup_list_model.h"
#include "recovery/backup_listing.h"
#include "recovery/crash_scan.h"
#include "recovery/line_diff.h"
#include "recovery/retention.h"

#include "chapter/backup_names.h"
#include "editor/ewd/ewd_codec.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/data_dir.h"
#include "platform/scripted_prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace yz;
using namespace yz::recovery;

namespace {

// 100 chapters × (6 fixed copies + 94 timed) = 10,000 copies.
constexpr int kChapters = 100;
constexpr int kTimedPerChapter = 94;
constexpr int kRuns = 5;

// 40 paragraphs; the same bytes serve as the chapter file and as each of its 100 copies.
QByteArray chapterBytes(int chapter) {
    editor::EwdContent content;
    QString text;
    for (int p = 0; p < 40; ++p)
        text += QStringLiteral("第%1章第%2段，夜色如墨，长街尽头传来马蹄声。\n").arg(chapter).arg(p);
    content.sheets = {editor::EwdSheet{QStringLiteral("统计字数：0"), text, true}};
    return editor::EwdCodec::write(content);
}

// Takes a copy; with kRuns = 5 it returns the third smallest. v must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall time of one call of f, in milliseconds.
template <typename F> double timeMs(F f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir run;
    const DataDir dir(run.path());
    QDir().mkpath(dir.backups());
    using chapter::BackupNames;
    using chapter::CopyKind;

    QElapsedTimer made;
    made.start();
    int files = 0;
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0, 1));
    for (int c = 1; c <= kChapters; ++c) {
        const QString name = QStringLiteral("第%1章").arg(c);
        const QByteArray bytes = chapterBytes(c);
        // Every chapter goes into the same volume; mkpath succeeds when the folder already exists.
        const QString volume = DataDir::join(dir.books(), QStringLiteral("书/卷"));
        QDir().mkpath(volume);
        AtomicFile::write(QDir(volume).filePath(name + QStringLiteral(".ewd")), bytes);
        for (CopyKind kind : {CopyKind::Automatic, CopyKind::Enter1, CopyKind::Enter2, CopyKind::Capsule,
                              CopyKind::ClosingCapsule, CopyKind::Manual}) {
            AtomicFile::write(DataDir::join(dir.backups(), BackupNames::fileName(kind, name)), bytes);
            ++files;
        }
        for (int t = 0; t < kTimedPerChapter; ++t) {
            // Chapter c's timed copies start c days after start and step 300 s; 94 steps span 465
            // minutes, so no two copies share a time. c = 2, t = 3 gives start + 172800 + 900 s.
            const QDateTime at = start.addSecs(qint64(c) * 86400 + qint64(t) * 300);
            AtomicFile::write(DataDir::join(dir.backups(), BackupNames::fileName(CopyKind::Timed, name, at)),
                              bytes);
            ++files;
        }
    }
    std::printf("backup folder: %d copies of %d chapters written in %.0f ms\n", files, kChapters,
                double(made.elapsed()));

    std::vector<double> listing;
    int listed = 0;
    for (int r = 0; r < kRuns; ++r)
        listing.push_back(timeMs([&] { listed = int(BackupListing::list(dir.backups()).size()); }));
    std::printf("list %d copies (names and directory entries): median %.1f ms, min %.1f ms over %d runs\n",
                listed, median(listing), *std::min_element(listing.begin(), listing.end()), kRuns);

    std::vector<double> excess;
    for (int r = 0; r < kRuns; ++r)
        excess.push_back(timeMs([&] { Retention::excess(dir.backups(), 10); }));
    std::printf("retention check (keep 10 per chapter and kind): median %.1f ms\n", median(excess));

    ScriptedPrompter prompter;
    FixedClock clock(start);
    // Every callback returns a fixed empty value and writeCurrentCopy returns false, so these runs
    // never restore anything.
    RestoreHost host;
    host.chapterName = [] { return QStringLiteral("第1章"); };
    host.chapterFolder = [] { return QString(); };
    host.currentContent = [] { return editor::EwdContent(); };
    host.writeCurrentCopy = [](const QString&, QString*) { return false; };
    host.replaceDocument = [](const editor::EwdContent&) {};
    std::vector<double> opening;
    std::vector<double> switching;
    for (int r = 0; r < kRuns; ++r) {
        std::unique_ptr<BackupBrowser> browser;
        // Covers building the browser, showing it and one pass of event processing.
        opening.push_back(timeMs([&] {
            browser = std::make_unique<BackupBrowser>(dir, &clock, &prompter, host);
            browser->show();
            QApplication::processEvents();
        }));
        // Times ticking every chapter on the browser just opened in the same round.
        switching.push_back(timeMs([&] {
            browser->allChapters()->setChecked(true);
            QApplication::processEvents();
        }));
    }
    {
        // From a fresh browser switched to every chapter until the counts of
        // the rows in view have come in from the reader thread.
        QElapsedTimer filled;
        filled.start();
        auto browser = std::make_unique<BackupBrowser>(dir, &clock, &prompter, host);
        browser->allChapters()->setChecked(true);
        browser->show();
        QApplication::processEvents();
        QTableView* table = browser->table();
        // The row under the viewport's last pixel line, plus 1, is the number of rows in view;
        // rowAt gives -1 below the last row, which would make this 0.
        const int visible = table->rowAt(table->viewport()->height() - 1) + 1;
        // True once detailsOf returns something non-null for each row in view.
        auto done = [&] {
            for (int row = 0; row < visible; ++row)
                if (!browser->model()->detailsOf(browser->model()->copyAt(row)->path))
                    return false;
            return true;
        };
        // Polls in 5 ms slices and stops after 30 s, in which case the printed time is that limit.
        while (!done() && filled.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::printf(
            "fresh browser on every chapter until the counts of the %d rows in view are in: %.0f ms\n",
            visible, double(filled.elapsed()));
    }
    std::printf("open the browser on the working chapter (%d copies) and show it: median %.1f ms\n",
                kTimedPerChapter + 6, median(opening));
    std::printf("switch to every chapter (%d rows) and show them: median %.1f ms\n", listed,
                median(switching));

    // After a crash every chapter's copies are looked at once.
    std::vector<double> scan;
    for (int r = 0; r < kRuns; ++r)
        scan.push_back(timeMs([&] { CrashScan::scan(dir, {true, start}); }));
    std::printf("scan after a crash (%d chapters, %d copies): median %.1f ms\n", kChapters, listed,
                median(scan));

    QStringList before, after;
    // Every 20th paragraph starting at 7 (7, 27, …, 2987) is changed, 150 of the 3000.
    for (int p = 0; p < 3000; ++p) {
        before << QStringLiteral("第%1段，夜色如墨，长街尽头传来马蹄声。").arg(p);
        after << (p % 20 == 7 ? QStringLiteral("改过的第%1段。").arg(p) : before.last());
    }
    std::vector<double> diff;
    for (int r = 0; r < kRuns; ++r)
        diff.push_back(timeMs([&] { LineDiff::toHtml(LineDiff::compare(before, after)); }));
    std::printf("compare a 3000-paragraph chapter with 150 changed paragraphs, as HTML: median %.1f ms\n",
                median(diff));
    return 0;
}
