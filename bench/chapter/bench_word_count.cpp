// The word count of a 1,000,000-character chapter: straight from the text (as
// the program counts), beside the walk over its GBK bytes with and without
// making them, and a plain memchr scan of the same bytes; medians over many
// runs.
#include "chapter/word_counter.h"
#include "sample_chapter.h"

#include "platform/gbk_text.h"

#include "../support/median.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

volatile qint64 sink;

} // namespace

int main() {
    const QString chapter = SampleChapter::make(1000000, QLatin1Char('\r'));
    const QByteArray bytes = yz::GbkText::encodeStrictGbk(chapter);
    const int runs = 101;

    const double count = medianMs(runs, [&] { sink = yz::chapter::WordCounter::countBytes(bytes); });
    const double scan = medianMs(runs, [&] {
        const void* hit = std::memchr(bytes.constData(), 0, size_t(bytes.size()));
        sink = hit ? 1 : 0;
    });
    QElapsedTimer first;
    first.start();
    yz::chapter::WordCounter::count(QStringLiteral("你")); // its table is made once per run
    const double table = first.nsecsElapsed() / 1e6;
    const double fromText = medianMs(runs, [&] { sink = yz::chapter::WordCounter::count(chapter); });
    const double encode = medianMs(21, [&] { sink = yz::GbkText::encodeStrictGbk(chapter).size(); });

    std::printf("chapter: %lld characters, %lld GBK bytes, count %lld\n", qint64(chapter.size()),
                qint64(bytes.size()), yz::chapter::WordCounter::countBytes(bytes));
    std::printf("word count over the bytes   median %8.3f ms\n", count);
    std::printf("memchr over the same bytes  median %8.3f ms\n", scan);
    std::printf("ratio count / memchr        %8.2f (aim: within 3)\n", count / scan);
    std::printf("count straight from the text median %8.3f ms (aim: 3 ms), count %lld\n", fromText,
                yz::chapter::WordCounter::count(chapter));
    std::printf("making the table of byte classes (once per run) %8.3f ms\n", table);
    std::printf("byte walk with GBK encoding  median %8.3f ms, of which encoding %8.3f ms\n", encode + count,
                encode);
    return 0;
}
