// Packs 20,000 files of 10 KB (200 MB) into the books archive and, on the same
// tree, runs Info-ZIP's `zip -r -q`; prints the median times and their ratio.

#include "transfer/books_archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The first argument replaces the default of 20,000 files; a non-numeric one reads as 0 files.
    const int files = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("书籍"));
    // Every file gets the same 10 × 1024 = 10,240 bytes, filled by cycling through the bytes of
    // the text below in steps of 40.
    QByteArray content(10 * 1024, Qt::Uninitialized);
    for (int i = 0; i < content.size(); ++i)
        content[i] = "砚舟写作 chapter text, 第一章。\n"[i % 40];
    for (int i = 0; i < files; ++i) {
        // Two folder levels, numbered from i: i / 2000 picks the top folder and (i / 100) % 20 the
        // one below it. For example, i = 2345 lands in top folder 1 and subfolder 3, so each
        // subfolder holds 100 files.
        const QString folder = books + QStringLiteral("/小说%1/卷%2").arg(i / 2000).arg((i / 100) % 20);
        // A new subfolder starts exactly when i is a multiple of 100, so creating it there covers
        // every file of that subfolder.
        if (i % 100 == 0)
            QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/第%1章.ewd").arg(i));
        // Any failed open or short write ends the program with code 1 before anything is timed.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return 1;
    }

    // Three runs each, taking turns, so neither always meets the warmer cache; medians.
    auto ours = [&] {
        // The timer starts after the archive object is built, so only pack() is measured.
        yz::transfer::BooksArchive archive;
        QElapsedTimer timer;
        timer.start();
        // Any result other than Packed counts as a failed run and returns -1.
        if (archive.pack(books, dir.filePath(QStringLiteral("shuji.zip"))) !=
            yz::transfer::BooksArchive::Result::Packed)
            return qint64(-1);
        return timer.elapsed();
    };
    auto theirs = [&] {
        // Removes the previous archive, because zip given an existing archive updates it instead
        // of writing a new one.
        QFile::remove(dir.filePath(QStringLiteral("info.zip")));
        QElapsedTimer timer;
        timer.start();
        // This timing includes starting the zip process.
        QProcess zip;
        // Running inside the books folder and passing "." stores paths relative to that folder.
        zip.setWorkingDirectory(books);
        zip.start(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-q"),
                                          dir.filePath(QStringLiteral("info.zip")), QStringLiteral(".")});
        zip.waitForFinished(-1);
        return zip.exitCode() == 0 ? timer.elapsed() : qint64(-1);
    };
    std::vector<qint64> oursTimes, theirTimes;
    for (int run = 0; run < 3; ++run) {
        // Runs 0 and 2 time the books archive first, and run 1 times zip first.
        if (run % 2 == 0) {
            oursTimes.push_back(ours());
            theirTimes.push_back(theirs());
        } else {
            theirTimes.push_back(theirs());
            oursTimes.push_back(ours());
        }
    }
    std::sort(oursTimes.begin(), oursTimes.end());
    std::sort(theirTimes.begin(), theirTimes.end());
    // Index 1 is the middle of three sorted times.
    const qint64 oursMs = oursTimes[1], theirsMs = theirTimes[1];
    std::printf("files %d, median of 3: books archive %lld ms, zip -r -q %lld ms, ratio %.2f (threads %d)\n",
                files, (long long)oursMs, (long long)theirsMs,
                theirsMs > 0 ? double(oursMs) / double(theirsMs) : 0.0, QThread::idealThreadCount());
    // Sorting puts any -1 at index 0, so this catches a failure in any of the three runs, after
    // the results are printed.
    if (oursTimes[0] < 0 || theirTimes[0] < 0)
        return 1;
    return 0;
}
