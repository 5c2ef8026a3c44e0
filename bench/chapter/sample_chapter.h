#pragma once

#include <QRandomGenerator>
#include <QString>

// A chapter as authors write it, for the benchmarks: paragraphs of 40 to 400
// common Chinese characters with full-width punctuation, now and then a number
// or a Latin word, each paragraph ending in `lineEnd`. Fixed seed: every run
// measures the same text.
struct SampleChapter {
    static QString make(int characters, QChar lineEnd) {
        const QString hanzi = QStringLiteral("的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就"
                                             "分对成会可主发年动同工也能下过子说产种"
                                             "面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二"
                                             "理起小物现实加量都两体制机当使点从业本"
                                             "去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样"
                                             "与关各重新线内数正心反你明看原又么利比"
                                             "或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已"
                                             "通并提直题党程展五果料象员革位入常文总"
                                             "次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别"
                                             "她手角期根论运农指几九区强放决西被干做"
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
            text += lineEnd;
        }
        text.truncate(characters);
        return text;
    }
};
