// Packs 20,000 files of 10 KB (200 MB) into the books archive and, on the same
// tree, runs Info-ZIP's `zip -r -q`; prints both times and their ratio.

#include "transfer/books_archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("书籍"));
    QByteArray content(10 * 1024, Qt::Uninitialized);
    for (int i = 0; i < content.size(); ++i)
        content[i] = "砚舟写作 chapter text, 第一章。\n"[i % 40];
    for (int i = 0; i < files; ++i) {
        const QString folder = books + QStringLiteral("/小说%1/卷%2").arg(i / 2000).arg((i / 100) % 20);
        if (i % 100 == 0)
            QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/第%1章.ewd").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return 1;
    }

    yz::transfer::BooksArchive archive;
    QElapsedTimer timer;
    timer.start();
    if (archive.pack(books, dir.filePath(QStringLiteral("shuji.zip"))) !=
        yz::transfer::BooksArchive::Result::Packed)
        return 1;
    const qint64 ours = timer.elapsed();

    timer.restart();
    QProcess zip;
    zip.setWorkingDirectory(books);
    zip.start(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-q"),
                                      dir.filePath(QStringLiteral("info.zip")), QStringLiteral(".")});
    zip.waitForFinished(-1);
    const qint64 theirs = timer.elapsed();
    std::printf("files %d: books archive %lld ms, zip -r -q %lld ms, ratio %.2f\n", files, (long long)ours,
                (long long)theirs, theirs > 0 ? double(ours) / double(theirs) : 0.0);
    return 0;
}
