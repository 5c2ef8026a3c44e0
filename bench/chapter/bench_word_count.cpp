// The word count of a 1,000,000-character chapter beside a plain memchr scan
// of the same GBK bytes, medians over many runs.
#include "chapter/word_counter.h"

#include "platform/gbk_text.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A chapter as authors write it: paragraphs of 40 to 400 characters of
// Chinese with full-width punctuation, now and then a number or a Latin word,
// each paragraph ending in a line end.
QString makeChapter(int characters) {
    const QString hanzi = QStringLiteral(
        "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种"
        "面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本"
        "去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比"
        "或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总"
        "次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做"
        "必战先回则任取据处理");
    QRandomGenerator random(1000000);
    QString text;
    text.reserve(characters + 16);
    while (text.size() < characters) {
        const int length = random.bounded(40, 400);
        for (int i = 0; i < length; ++i) {
            const int roll = random.bounded(100);
            if (roll < 6)
                text += QStringLiteral("，");
            else if (roll < 8)
                text += QStringLiteral("。");
            else if (roll < 9)
                text += QString::number(random.bounded(1, 2000));
            else if (roll == 9 && random.bounded(4) == 0)
                text += QStringLiteral(" Web ");
            else
                text += hanzi.at(random.bounded(hanzi.size()));
        }
        text += QLatin1Char('\r');
    }
    text.truncate(characters);
    return text;
}

template <typename F> double medianMs(int runs, F work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

volatile qint64 sink;

} // namespace

int main() {
    const QString chapter = makeChapter(1000000);
    const QByteArray bytes = yz::GbkText::encodeStrictGbk(chapter);
    const int runs = 101;

    const double count = medianMs(runs, [&] { sink = yz::chapter::WordCounter::countBytes(bytes); });
    const double scan = medianMs(runs, [&] {
        const void* hit = std::memchr(bytes.constData(), 0, size_t(bytes.size()));
        sink = hit ? 1 : 0;
    });
    const double whole = medianMs(21, [&] { sink = yz::chapter::WordCounter::count(chapter); });
    const double encode = medianMs(21, [&] { sink = yz::GbkText::encodeStrictGbk(chapter).size(); });

    std::printf("chapter: %lld characters, %lld GBK bytes, count %lld\n", qint64(chapter.size()),
                qint64(bytes.size()), yz::chapter::WordCounter::countBytes(bytes));
    std::printf("word count over the bytes   median %8.3f ms\n", count);
    std::printf("memchr over the same bytes  median %8.3f ms\n", scan);
    std::printf("ratio count / memchr        %8.2f (aim: within 3)\n", count / scan);
    std::printf("count from text (with GBK encoding) median %8.3f ms, of which encoding %8.3f ms\n", whole,
                encode);
    return 0;
}
