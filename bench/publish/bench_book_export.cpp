// Export and search over a book of 2,000 chapters of 4,000 characters each,
// written as the editor writes them (plain .ewd sheets): TXT UTF-8, TXT GBK
// and EPUB, then a search for a name found in every chapter. Medians of a
// few runs; the disk cache is warm after the first.
#include "editor/ewd/ewd_codec.h"
#include "platform/atomic_file.h"
#include "publish/book_export.h"
#include "publish/book_outline.h"
#include "publish/book_search.h"

#include "../support/median.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace yz;

namespace {

QString chapterText(int n, int chars) {
    static const QString words =
        QStringLiteral("夜色深沉，山风吹过竹林，林风握紧了手中的长剑，远处传来钟声。");
    QString text;
    text.reserve(chars + chars / 50);
    // Paragraphs of the same sentence turned a little each time, so every
    // chapter names 林风 a few dozen times.
    int turn = n;
    while (text.size() < chars) {
        const int k = turn++ % int(words.size());
        text += QStringLiteral("　　") + words.mid(k) + words.left(k) + QLatin1Char('\n');
    }
    text.truncate(chars);
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int chapters = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    const int chars = 4000;
    QTemporaryDir tmp;
    const QString books = tmp.filePath(QStringLiteral("书籍"));
    QElapsedTimer made;
    made.start();
    for (int c = 0; c < chapters; ++c) {
        const QString volume = QStringLiteral("第%1卷").arg(c / 200 + 1);
        const QString folder = books + QStringLiteral("/长夜/") + volume;
        if (c % 200 == 0)
            QDir().mkpath(folder);
        editor::EwdContent content;
        content.sheets.append({QStringLiteral("Sheet1"), chapterText(c, chars), true});
        AtomicFile::write(folder + QStringLiteral("/第%1章.ewd").arg(c + 1),
                          editor::EwdCodec::write(content));
    }
    std::printf("book of %d chapters x %d characters written in %.0f ms\n", chapters, chars,
                made.nsecsElapsed() / 1e6);

    const int runs = 5;
    struct Case {
        const char* name;
        publish::BookExport::Format format;
        const char* file;
    };
    for (const Case& c : {Case{"TXT UTF-8", publish::BookExport::Format::TxtUtf8, "out.txt"},
                          Case{"TXT GBK", publish::BookExport::Format::TxtGbk, "out-gbk.txt"},
                          Case{"EPUB 3", publish::BookExport::Format::Epub, "out.epub"}}) {
        publish::BookExport::Request r;
        r.booksFolder = books;
        r.book = QStringLiteral("长夜");
        r.format = c.format;
        r.outPath = tmp.filePath(QString::fromLatin1(c.file));
        bool ok = true;
        const double ms = medianMs(runs, [&] { ok = publish::BookExport::run(r).complete() && ok; });
        std::printf("export %-10s %8.0f ms  %s  (%lld bytes)\n", c.name, ms, ok ? "ok" : "FAILED",
                    qlonglong(QFileInfo(r.outPath).size()));
    }
    qsizetype hits = 0;
    const double search = medianMs(runs, [&] {
        hits = publish::BookSearch::find(publish::BookOutline::of(books, QStringLiteral("长夜")),
                                         QStringLiteral("林风"), {})
                   .hits.size();
    });
    std::printf("search     %-10s %8.0f ms  (%lld hits)\n", "林风", search, qlonglong(hits));
    return 0;
}
