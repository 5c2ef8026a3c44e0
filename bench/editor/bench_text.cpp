/*
 * Builds the benchmarks' shared text by repeating one 28-character sentence, adding a line break
 * after every second one, so paragraphs are 56 characters, and takes medians of millisecond
 * samples.
 */
#include "bench_text.h"

#include <algorithm>

QString benchText(int characters) {
    const QString sentence = QStringLiteral("夜色如墨，长街尽头传来急促的马蹄声，少年握紧了手中的剑。");
    QString text;
    text.reserve(characters + 64);
    int n = 0;
    while (text.size() < characters) {
        text += sentence;
        if (++n % 2 == 0)
            text += QLatin1Char('\n');
    }
    text.truncate(characters);
    return text;
}

double medianMs(QList<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples.isEmpty() ? 0 : samples.at(samples.size() / 2);
}
