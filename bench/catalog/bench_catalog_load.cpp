// Loading a books folder of 100 books × 10 volumes × 100 chapters into the
// catalog, beside a bare walk of the same tree, both in the same run.

#include "catalog/books_folder.h"
#include "catalog/catalog_model.h"
#include "catalog/catalog_tree_view.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace yz::catalog;

namespace {

// The tree holds 100 book folders, 1,000 volume folders and 100,000 empty chapter files, so each
// walk below meets 101,100 entries under the root.
constexpr int kBooks = 100;
constexpr int kVolumes = 10;
constexpr int kChapters = 100;
// An odd run count gives median() a true middle sample, index 2 of 5.
constexpr int kRuns = 5;

// mkpath also makes the root and every missing parent. Each QFile is closed when it goes out of
// scope, leaving an empty file. The first failure returns false at once and leaves a partial tree
// behind.
bool generate(const QString& root) {
    for (int b = 1; b <= kBooks; ++b)
        for (int v = 1; v <= kVolumes; ++v) {
            const QString volume = QStringLiteral("%1/默认小说%2/默认卷%3").arg(root).arg(b).arg(v);
            if (!QDir().mkpath(volume))
                return false;
            for (int c = 1; c <= kChapters; ++c) {
                QFile file(QStringLiteral("%1/第%2章.ewd").arg(volume).arg(c));
                if (!file.open(QIODevice::WriteOnly))
                    return false;
            }
        }
    return true;
}

// Takes the vector by value so sorting leaves the caller's samples in run order.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F> double timeMs(F&& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    // Nanoseconds divided by 1e6 keep fractions of a millisecond.
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    // The platform has to be set before QApplication is constructed, so the view can be shown
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("书籍"));
    std::printf("generating %d books x %d volumes x %d chapters...\n", kBooks, kVolumes, kChapters);
    if (!generate(root)) {
        std::fprintf(stderr, "could not generate the books folder\n");
        return 1;
    }

    CatalogModel model;
    // The view is shown, so the processEvents call in the load timing lets its pending events run
    // inside the measured time.
    CatalogTreeView view(&model, nullptr);
    view.resize(352, 520);
    view.show();
    const BooksFolder folder(root);

    std::vector<double> walkStd, walkQt, listing, load;
    long long entries = 0;
    int items = 0;
    for (int run = 0; run < kRuns; ++run) {
        walkStd.push_back(timeMs([&] {
            // Reset on each run so the printed count is one walk's count, not five walks added
            // together.
            entries = 0;
            for (const auto& e : std::filesystem::recursive_directory_iterator(root.toStdString())) {
                (void)e;
                ++entries;
            }
        }));
        walkQt.push_back(timeMs([&] {
            QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext())
                it.next();
        }));
        // The listing result is thrown away, which separates its cost from the model load.
        listing.push_back(timeMs([&] { (void)folder.list(); }));
        load.push_back(timeMs([&] {
            // list() is called again here, so each load sample includes a fresh listing.
            model.load(folder.list());
            QApplication::processEvents();
            items = model.itemCount();
        }));
    }

    // The std::filesystem walk is the base of both printed ratios.
    const double bare = median(walkStd);
    const double full = median(load);
    std::printf("entries walked: %lld, catalog items: %d, runs: %d\n", entries, items, kRuns);
    std::printf("bare walk (std::filesystem):   median %8.1f ms\n", bare);
    std::printf("bare walk (QDirIterator):      median %8.1f ms\n", median(walkQt));
    std::printf("books folder listing only:     median %8.1f ms\n", median(listing));
    std::printf("catalog load (listing + tree): median %8.1f ms\n", full);
    std::printf("ratio load / bare std walk:    %.2f\n", full / bare);
    std::printf("ratio load / bare Qt walk:     %.2f\n", full / median(walkQt));
    return 0;
}
