#include "chapter/word_counter.h"

#include "platform/gbk_text.h"

#include <QRandomGenerator>
#include <QTest>

using yz::chapter::WordCounter;

namespace {

// The walk exactly as authors' counts have always been made: one byte at a
// time, signed bytes, the step kept across uncounted bytes.
qint64 referenceWalk(const QByteArray& text) {
    qint64 counted = 0;
    qsizetype position = 0;
    qsizetype step = 1;
    for (;;) {
        const signed char b = position < text.size() ? static_cast<signed char>(text[position]) : 0;
        if (b < 0) {
            ++counted;
            step = 2;
        } else if ((b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) ||
                   (b >= 0x7B && b <= 0x7E) || (b >= 0x30 && b <= 0x39) || (b >= 0x41 && b <= 0x5A) ||
                   (b >= 0x61 && b <= 0x7A)) {
            ++counted;
            step = 1;
        }
        position += step;
        if (b == 0)
            break;
    }
    return counted;
}

} // namespace

class TestWordCounter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("你好") << QStringLiteral("你好") << qint64(2);
        QTest::newRow("ab 12") << QStringLiteral("ab 12") << qint64(4);
        QTest::newRow("你 a: blank after Chinese skips the letter") << QStringLiteral("你 a") << qint64(1);
        QTest::newRow("a你 b") << QStringLiteral("a你 b") << qint64(2);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("你a") << QStringLiteral("你a") << qint64(2);
        QTest::newRow("Hello, world!") << QStringLiteral("Hello, world!") << qint64(12);
        QTest::newRow("第1章") << QStringLiteral("第1章") << qint64(3);
        QTest::newRow("full-width punctuation") << QStringLiteral("好，好。") << qint64(4);
        QTest::newRow("leading blanks and empty lines") << QStringLiteral("  \r\r  abc") << qint64(3);
        // 你 好 CR (step 2 kept), then the trail bytes of 世 and 界.
        QTest::newRow("line end after Chinese lands on a trail byte")
            << QStringLiteral("你好\r世界") << qint64(4);
        QTest::newRow("line feed counts like a carriage return") << QStringLiteral("你好\n世界") << qint64(4);
        // 你 blank, then the trail byte of 丂 (81 40) reads as '@' and steps 1 to b.
        QTest::newRow("ASCII-range trail byte re-aligns") << QStringLiteral("你 丂b") << qint64(3);
        QTest::newRow("outside GBK counts once") << QStringLiteral("a😀b") << qint64(3);
        QTest::newRow("a 0 byte ends the text")
            << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << qint64(2);
        QTest::newRow("DEL is not counted") << QStringLiteral("a\x7f") + QStringLiteral("b") << qint64(2);
    }
    void countsText() {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(WordCounter::count(text), expected);
        QCOMPARE(referenceWalk(yz::GbkText::encodeStrictGbk(text)), expected);
    }

    // The counter takes whole runs at a time; any byte string, of any length
    // and mix of classes, must give what the byte-by-byte walk gives.
    void matchesByteWalkOnAnyBytes() {
        QRandomGenerator random(20261213);
        // Byte pools that make long runs of one class as likely as short ones.
        const QList<QByteArray> pools = {
            QByteArray("\xC4\xE3\xBA\xC3\xA3\xAC\x81\xFE"),
            QByteArray("aZ09!~@[`{"),
            QByteArray(" \r\n\t\x01\x7f"),
        };
        for (int round = 0; round < 4000; ++round) {
            QByteArray bytes;
            const int length = random.bounded(0, round < 3000 ? 80 : 700);
            while (bytes.size() < length) {
                const QByteArray& pool = pools[random.bounded(pools.size())];
                const int run = random.bounded(1, 40);
                for (int k = 0; k < run; ++k)
                    bytes.append(pool[random.bounded(pool.size())]);
            }
            if (round % 50 == 0 && !bytes.isEmpty())
                bytes[random.bounded(bytes.size())] = '\0';
            const qint64 expected = referenceWalk(bytes);
            if (WordCounter::countBytes(bytes) != expected)
                QFAIL(qPrintable(QStringLiteral("bytes %1: counted %2, walk gives %3")
                                     .arg(QString::fromLatin1(bytes.toHex(' ')))
                                     .arg(WordCounter::countBytes(bytes))
                                     .arg(expected)));
        }
    }

    // The count goes over the characters, not their GBK bytes: for every
    // character, whether the walk lands on its first byte, on its second
    // (after a blank that follows Chinese) or right after ASCII, it must
    // count and step as the byte walk does.
    void everyCharacterInEveryAlignment() {
        const QStringList prefixes{QString(), QStringLiteral("你 "), QStringLiteral("a"),
                                   QStringLiteral("你")};
        for (char32_t u = 0; u < 0x10000; ++u) {
            if (QChar::isSurrogate(u))
                continue;
            for (const QString& prefix : prefixes) {
                const QString text = prefix + QChar(char16_t(u)) + QStringLiteral(" b\r");
                const qint64 expected = referenceWalk(yz::GbkText::encodeStrictGbk(text));
                if (WordCounter::count(text) != expected)
                    QFAIL(qPrintable(QStringLiteral("U+%1 after \"%2\": counted %3, walk gives %4")
                                         .arg(quint32(u), 4, 16, QLatin1Char('0'))
                                         .arg(prefix)
                                         .arg(WordCounter::count(text))
                                         .arg(expected)));
            }
        }
    }

    // Random texts mixing everything a chapter may hold, and what it should
    // not but can: characters GBK lacks, surrogate pairs, surrogates alone
    // (also as the very last unit), 0 characters, trail bytes in ASCII range.
    void textCountEqualsByteWalk() {
        QRandomGenerator random(20261214);
        const QList<QString> pools = {
            QStringLiteral("的一是在不了人我你好中国第章"), // common Chinese, high trail bytes
            QStringLiteral("丂丄丅丆丏丒"),                 // trail bytes 0x40..0x7E
            QStringLiteral("，。！？“”…—（）《》１２"),     // full-width marks
            QStringLiteral("aZ09!~@[`{-"),
            QStringLiteral(" \r\n\t\x01\x7f"),
            QStringLiteral("㐀䶵€\u0080\u00ff\ue000\uffff\u20ac\u3000"), // outside GBK and edges of it
            QStringLiteral("\U0001F600\U00020000"),                      // surrogate pairs
            QString(QChar(0xD800)) + QChar(0xDFFF) + QChar(0xDBFF),      // lone surrogates
        };
        for (int round = 0; round < 3000; ++round) {
            QString text;
            const int length = random.bounded(0, round < 2500 ? 60 : 2000);
            while (text.size() < length) {
                const QString& pool = pools[random.bounded(pools.size())];
                const int run = random.bounded(1, 30);
                for (int k = 0; k < run; ++k)
                    text += pool[random.bounded(pool.size())];
            }
            if (round % 40 == 0 && !text.isEmpty())
                text[random.bounded(text.size())] = QChar(0);
            if (round % 7 == 0)
                text += QChar(0xD83D); // a high surrogate as the last unit
            const qint64 expected = referenceWalk(yz::GbkText::encodeStrictGbk(text));
            if (WordCounter::count(text) != expected)
                QFAIL(qPrintable(QStringLiteral("text %1: counted %2, walk gives %3")
                                     .arg(QString::fromLatin1(
                                         QByteArray::fromRawData(reinterpret_cast<const char*>(text.utf16()),
                                                                 text.size() * 2)
                                             .toHex(' ')))
                                     .arg(WordCounter::count(text))
                                     .arg(expected)));
        }
    }

    void longChapterCountsEveryCharacter() {
        // 3 million Chinese characters in paragraphs of 100: a line end after
        // Chinese moves the walk onto trail bytes for one paragraph and the
        // next line end is stepped over, so every paragraph still counts 100.
        const QString paragraph = QString(100, QChar(0x4E2D)); // 中 = D6 D0
        QString text;
        for (int i = 0; i < 30000; ++i)
            text += paragraph + QLatin1Char('\r');
        QCOMPARE(WordCounter::count(text), qint64(3000000));
        QCOMPARE(referenceWalk(yz::GbkText::encodeStrictGbk(text)), qint64(3000000));
    }
};

QTEST_GUILESS_MAIN(TestWordCounter)
#include "test_word_counter.moc"
