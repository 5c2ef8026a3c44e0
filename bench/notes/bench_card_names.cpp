// 500 card names over a chapter of 1,000,000 characters: building the
// matcher, the first pass when the chapter opens, the cost each key adds,
// and how fast the closed chapters are counted in the background.

#include "editor/ewd/ewd_codec.h"
#include "notes/cards/appearance_scanner.h"
#include "notes/cards/live_names.h"
#include "notes/cards/name_matcher.h"
#include "platform/atomic_file.h"
#include "support/median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

using namespace yz::notes;

namespace {

QChar common(QRandomGenerator& random) {
    // The 3,500 most used characters lie roughly in this block.
    return QChar(char16_t(0x4E00 + random.bounded(3500)));
}

// Names are 2 or 3 characters long, since bounded(2) gives 0 or 1. Repeats are drawn again, so the
// list holds count distinct names; the second field is each name's index in the list.
QList<NameMatcher::Name> makeNames(QRandomGenerator& random, int count) {
    QList<NameMatcher::Name> names;
    QStringList seen;
    while (names.size() < count) {
        QString name;
        const int length = 2 + int(random.bounded(2));
        for (int k = 0; k < length; ++k)
            name += common(random);
        if (seen.contains(name))
            continue;
        seen << name;
        names.append({name, int(names.size())});
    }
    return names;
}

// Paragraphs of 80..400 characters, one name in every 40 or so.
QString makeText(QRandomGenerator& random, const QList<NameMatcher::Name>& names, int chars) {
    QString text;
    // The last paragraph runs past chars before the truncate, hence the extra room.
    text.reserve(chars + 1000);
    while (text.size() < chars) {
        // 80 to 399 characters per paragraph.
        const int paragraph = 80 + int(random.bounded(320));
        for (int k = 0; k < paragraph; ++k) {
            // A 1 in 40 chance per slot of a whole name, so one slot can add two or three
            // characters.
            if (random.bounded(40) == 0)
                text += names.at(int(random.bounded(names.size()))).text;
            else
                text += common(random);
        }
        text += QLatin1Char('\n');
    }
    // Cuts the overshoot, so the last paragraph may lose its newline or end inside a name.
    text.truncate(chars);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QRandomGenerator random(20240601);
    const QList<NameMatcher::Name> names = makeNames(random, 500);
    const QString text = makeText(random, names, 1000000);

    std::shared_ptr<const NameMatcher> matcher;
    // The matcher is built 9 times; the last one built is kept for everything after.
    const double build = medianMs(9, [&] { matcher = std::make_shared<const NameMatcher>(names); });
    std::printf("names: %d, chapter: %lld characters\n", int(names.size()), (long long)text.size());
    std::printf("matcher build: %.2f ms (median of 9)\n", build);
    // The result is thrown away here; find runs once more on the next line only to count the
    // matches.
    const double plain = medianMs(9, [&] { (void)matcher->find(text); });
    std::printf("one pass over the plain text: %.2f ms (median of 9), %lld matches\n", plain,
                (long long)matcher->find(text).size());

    QTextDocument document;
    document.setPlainText(text);
    std::printf("paragraphs: %d\n", document.blockCount());
    LiveNames live;
    live.setMatcher(matcher, int(names.size()));
    const double open = medianMs(5, [&] {
        live.setDocument(nullptr);
        live.setDocument(&document);
    });
    std::printf("full pass on open (per paragraph, into the cache): %.2f ms (median of 5)\n", open);

    // Per key: the time the names' own bookkeeping takes, measured between
    // a slot connected before theirs and one after; and the whole key, the
    // document's own work included, with and without them.
    const int keys = 2000;
    std::vector<double> with, without, own;
    QElapsedTimer handler;
    // Detaching and attaching again after the first slot is connected makes the names' slot run
    // after the timer-start slot and before the recording slot, because Qt calls the slots of one
    // signal in the order they were connected.
    live.setDocument(nullptr);
    QObject::connect(&document, &QTextDocument::contentsChange, [&handler] { handler.start(); });
    live.setDocument(&document);
    bool measuring = false;
    QObject::connect(&document, &QTextDocument::contentsChange, [&] {
        if (measuring)
            own.push_back(handler.nsecsElapsed() / 1e6);
    });
    // Round 0 times keys with the names attached and records their own share; round 1 times keys
    // with them detached. A generator seeded alike each round draws the same random numbers both
    // times.
    for (int round = 0; round < 2; ++round) {
        live.setDocument(round == 0 ? &document : nullptr);
        measuring = round == 0;
        std::vector<double>& times = round == 0 ? with : without;
        QRandomGenerator at(7);
        for (int k = 0; k < keys; ++k) {
            QTextCursor cursor(&document);
            // characterCount includes the final paragraph separator, so the bound excludes that
            // last position.
            cursor.setPosition(int(at.bounded(document.characterCount() - 1)));
            // kind 0 inserts a newline (1 in 10), 1 deletes backwards (1 in 10), 2 inserts a whole
            // name (1 in 10), anything else inserts one character (7 in 10).
            const int kind = int(at.bounded(10));
            QElapsedTimer timer;
            timer.start();
            if (kind == 0)
                cursor.insertText(QStringLiteral("\n"));
            else if (kind == 1)
                cursor.deletePreviousChar();
            else if (kind == 2)
                cursor.insertText(names.at(int(at.bounded(names.size()))).text);
            else
                cursor.insertText(QString(common(at)));
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    // Takes a copy to sort; with 2000 times the 99th percentile is index 1980 and the worst is the
    // last.
    const auto report = [](const char* what, std::vector<double> times) {
        std::sort(times.begin(), times.end());
        std::printf("%s: median %.4f ms, 99th %.4f ms, worst %.4f ms\n", what, times[times.size() / 2],
                    times[times.size() * 99 / 100], times.back());
    };
    report("per key, the names' own work", own);
    report("per key, document with names", with);
    report("per key, document alone", without);

    // The background scan: 50 chapter files of 20,000 characters.
    QTemporaryDir tmp;
    QStringList paths;
    for (int k = 0; k < 50; ++k) {
        yz::editor::EwdContent content;
        // Chapter k gets characters k × 20000 onward, so the 50 files together hold the whole
        // 1,000,000-character text.
        content.sheets.append({QStringLiteral("sheet"), text.mid(k * 20000, 20000), true});
        const QString path = tmp.filePath(QStringLiteral("第%1章.ewd").arg(k + 1));
        yz::AtomicFile::write(path, yz::editor::EwdCodec::write(content, QString()));
        paths << path;
    }
    QElapsedTimer timer;
    timer.start();
    std::vector<int> counts;
    // The same counts vector is passed for every file.
    for (const QString& path : paths)
        AppearanceScanner::countFile(path, *matcher, int(names.size()), &counts);
    const double scan = timer.nsecsElapsed() / 1e6;
    std::printf("background scan: 50 chapters, 1,000,000 characters in %.1f ms: %.1f chapters/s, %.1f M "
                "characters/s\n",
                scan, 50 / (scan / 1000), 1.0 / (scan / 1000));
    return 0;
}
