#include "chapter/journal_file.h"
#include "chapter/journal_writer.h"

#include "editor/ewd/ewd_codec.h"
#include "editor/ewd/ewd_entry_cache.h"
#include "platform/atomic_file.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using yz::AtomicFile;
using yz::chapter::JournalEntry;
using yz::chapter::JournalFile;
using yz::chapter::JournalWriter;

namespace {

// Bytes that look like a document: stretches repeated here and there, as in
// a zip of text, so the cuts have both kinds of content to find.
QByteArray documentLike(qsizetype size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        if (bytes.size() > 1000 && random.bounded(4) == 0) {
            const qsizetype from = random.bounded(bytes.size() - 500);
            bytes.append(bytes.mid(from, 200 + random.bounded(300)));
        } else {
            for (int i = 0; i < 300; ++i)
                bytes.append(char(random.bounded(256)));
        }
    }
    bytes.truncate(size);
    return bytes;
}

QByteArray fileBytes(const QString& path) {
    QByteArray bytes;
    AtomicFile::read(path, &bytes);
    return bytes;
}

JournalEntry entryOf(const QByteArray& document, const QString& name = QStringLiteral("第1章")) {
    return {QStringLiteral("/书籍/长书/第一卷/%1.ewd").arg(name), name, document};
}

// A journal file in a folder of its own, and its writer.
struct Journal {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("即时记录.yzj"));
    JournalWriter writer{path};
};

// Where a writer with no memory of earlier entries starts the pieces.
std::vector<qsizetype> startsOf(const QByteArray& document) {
    std::vector<qsizetype> starts = JournalWriter::cuts(document);
    starts.insert(starts.begin(), 0);
    return starts;
}

} // namespace

class TestJournalLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every write reads back exactly, whatever the edit; a small edit in a
    // large document appends a small part of it.
    void editsReadBackAndAppendLittle_data() {
        QTest::addColumn<int>("at");      // where, in thousandths of the size
        QTest::addColumn<int>("removed"); // bytes taken out there
        QTest::addColumn<QByteArray>("added");
        QTest::addColumn<bool>("small"); // appends under a tenth of the document
        QTest::newRow("typing at the end") << 1000 << 0 << QByteArray("abc") << true;
        QTest::newRow("typing at the start") << 0 << 0 << QByteArray("xyz") << true;
        QTest::newRow("typing in the middle") << 500 << 0 << QByteArray("一二三") << true;
        QTest::newRow("a deletion") << 300 << 4000 << QByteArray() << true;
        QTest::newRow("a header at the start and a tail at the end")
            << 0 << 30 << QByteArray(30, 'h') << true;
        QTest::newRow("a large paste") << 700 << 0 << documentLike(90000, 7) << false;
        QTest::newRow("everything different") << 0 << 400000 << documentLike(400000, 99) << false;
        QTest::newRow("almost nothing left") << 0 << 399990 << QByteArray() << false;
    }
    void editsReadBackAndAppendLittle() {
        QFETCH(int, at);
        QFETCH(int, removed);
        QFETCH(QByteArray, added);
        QFETCH(bool, small);
        Journal journal;
        const QString& path = journal.path;
        JournalWriter& writer = journal.writer;
        QByteArray document = documentLike(400000, 1);
        QVERIFY(writer.write(entryOf(document)));
        QCOMPARE(JournalFile::read(path)->documentBytes, document);
        // Two rounds: the second edit finds the pieces of the first.
        for (int round = 0; round < 2; ++round) {
            const qsizetype position = std::min(document.size() - removed, document.size() * at / 1000);
            document.replace(position, removed, added);
            if (at == 0 && removed == 30) // and the tail changes too, as a zip's directory does
                document.replace(document.size() - 30, 30, QByteArray(30, char('t' + round)));
            QVERIFY(writer.write(entryOf(document, QStringLiteral("第%1章").arg(round + 2))));
            const auto entry = JournalFile::read(path);
            QVERIFY(entry);
            QCOMPARE(entry->documentBytes, document);
            QCOMPARE(entry->name, QStringLiteral("第%1章").arg(round + 2));
            QCOMPARE(writer.pieceStarts(), startsOf(document));
            if (small)
                QVERIFY2(writer.lastWritten() < document.size() / 10,
                         qPrintable(QString::number(writer.lastWritten())));
        }
    }

    // The last entry's cuts are kept as far as the bytes that decide them are
    // the same; an edit right at, before or after a cut, or where the hash
    // starts to look for the next one, must still leave the pieces where
    // cutting the whole document puts them, and read back.
    void editsAroundACutKeepThePieces() {
        Journal journal;
        QByteArray document = documentLike(300000, 5);
        QVERIFY(journal.writer.write(entryOf(document)));
        const std::vector<qsizetype> cuts = JournalWriter::cuts(document);
        QVERIFY(cuts.size() > 12);
        for (const qsizetype cut : {cuts[3], cuts[7], cuts[11], cuts[cuts.size() - 2]}) {
            for (const qsizetype at : {cut - 1, cut, cut + 1, cut + 2000}) {
                document[at] = char(document[at] ^ 0x5a); // a changed byte
                QVERIFY(journal.writer.write(entryOf(document)));
                QCOMPARE(JournalFile::read(journal.path)->documentBytes, document);
                QCOMPARE(journal.writer.pieceStarts(), startsOf(document));
                document.insert(at, "z"); // a byte more, moving what follows
                QVERIFY(journal.writer.write(entryOf(document)));
                QCOMPARE(JournalFile::read(journal.path)->documentBytes, document);
                QCOMPARE(journal.writer.pieceStarts(), startsOf(document));
            }
        }
        // Cut short inside the last piece, then to right after a cut.
        for (const qsizetype size : {document.size() - 10, cuts[5] + 1, cuts[5]}) {
            document.truncate(size);
            QVERIFY(journal.writer.write(entryOf(document)));
            QCOMPARE(JournalFile::read(journal.path)->documentBytes, document);
            QCOMPARE(journal.writer.pieceStarts(), startsOf(document));
        }
    }

    // Real archives, as a chapter's saves make them: each edit also changes
    // the text entry's header near the start and the directory at the end.
    // Edits anywhere read back, and typing at the end appends two pieces.
    void archivesOfATypedChapter() {
        Journal journal;
        QRandomGenerator random(11);
        QString text;
        for (int paragraph = 0; paragraph < 600; ++paragraph) {
            for (int k = 0; k < 150; ++k)
                text += QChar(0x4E00 + int(random.bounded(20000)));
            text += QLatin1Char('\n');
        }
        yz::editor::EwdEntryCache cache;
        const auto archive = [&cache](const QString& plain) {
            yz::editor::EwdContent content;
            yz::editor::EwdSheet sheet;
            sheet.name = QStringLiteral("工作表1");
            sheet.plain = true;
            sheet.html = plain;
            content.sheets << sheet;
            return yz::editor::EwdCodec::write(content, QString(), &cache);
        };
        QByteArray document = archive(text);
        QVERIFY(journal.writer.write(entryOf(document)));
        for (int round = 0; round < 40; ++round) {
            const bool atTheEnd = round % 2 == 0;
            const qsizetype at = atTheEnd ? text.size() - 1 : random.bounded(text.size());
            if (round % 5 == 4)
                text.remove(at, std::min<qsizetype>(300, text.size() - at - 1));
            else
                text.insert(at, QStringLiteral("键入的字"));
            document = archive(text);
            QVERIFY(journal.writer.write(entryOf(document)));
            QCOMPARE(JournalFile::read(journal.path)->documentBytes, document);
            QCOMPARE(journal.writer.pieceStarts(), startsOf(document));
            // At most the piece with the changed header and the last one (a
            // log grown to twice the document starts anew, whole).
            const bool appended = QFileInfo(journal.path).size() > journal.writer.lastWritten();
            if (atTheEnd && round % 5 != 4 && appended)
                QVERIFY2(journal.writer.lastWritten() < 2 * 64 * 1024 + 4096,
                         qPrintable(QString::number(journal.writer.lastWritten())));
        }
    }

    // A crash in the middle of an append leaves a torn end: the snapshot
    // before it is what the journal holds. Damage inside the last snapshot's
    // pieces takes it, never a garbled document.
    void aTornEndLeavesTheSnapshotBefore() {
        Journal journal;
        const QString& path = journal.path;
        JournalWriter& writer = journal.writer;
        QByteArray first = documentLike(200000, 3);
        QVERIFY(writer.write(entryOf(first)));
        const qint64 before = QFileInfo(path).size();
        QByteArray second = first;
        second.insert(100000, "新写的一句话");
        QVERIFY(writer.write(entryOf(second)));
        const QByteArray whole = fileBytes(path);
        QCOMPARE(JournalFile::decode(whole)->documentBytes, second);
        for (qsizetype cut = before; cut < whole.size();
             cut += std::max<qsizetype>(1, (whole.size() - before) / 37)) {
            const auto entry = JournalFile::decode(whole.left(cut));
            QVERIFY2(entry && entry->documentBytes == first, qPrintable(QString::number(cut)));
        }
        QByteArray damaged = whole;
        damaged[before + 20] = char(damaged[before + 20] ^ 0x40);
        QCOMPARE(JournalFile::decode(damaged)->documentBytes, first);
        QCOMPARE(JournalFile::decode(whole + "garbage")->documentBytes, second);
    }

    // The writer appends only to the file as it left it. Removed or replaced
    // behind its back, or forgotten, the next write starts a new log that
    // holds the document alone.
    void aFileChangedBehindItsBackStartsANewLog() {
        Journal journal;
        const QString& path = journal.path;
        JournalWriter& writer = journal.writer;
        QByteArray document = documentLike(100000, 5);
        QVERIFY(writer.write(entryOf(document)));
        const auto changeBehind = [&](int how) {
            if (how == 0)
                QFile::remove(path);
            else if (how == 1)
                AtomicFile::write(path, JournalFile::encode(entryOf("别人的")));
            else
                writer.forget();
        };
        for (int how = 0; how < 3; ++how) {
            changeBehind(how);
            document.append("又一句");
            QVERIFY(writer.write(entryOf(document)));
            QCOMPARE(JournalFile::read(path)->documentBytes, document);
            QCOMPARE(writer.lastWritten(), QFileInfo(path).size());
        }
    }

    // Many small edits: the log starts anew before it grows past about twice
    // the document, and always reads back the last.
    void theLogStaysSmall() {
        Journal journal;
        const QString& path = journal.path;
        JournalWriter& writer = journal.writer;
        QByteArray document = documentLike(150000, 11);
        QRandomGenerator random(12);
        for (int k = 0; k < 300; ++k) {
            document.insert(random.bounded(document.size()), documentLike(1 + random.bounded(3000), k));
            QVERIFY(writer.write(entryOf(document)));
            QVERIFY(QFileInfo(path).size() <= 3 * document.size() + 200000);
        }
        QCOMPARE(JournalFile::read(path)->documentBytes, document);
    }

    // Cuts come from the content: bytes put in front shift them, they do not
    // move them to other content.
    void cutsFollowTheContent() {
        const QByteArray document = documentLike(500000, 21);
        const std::vector<qsizetype> cuts = JournalWriter::cuts(document);
        QVERIFY(cuts.size() > 20);
        for (size_t i = 1; i < cuts.size(); ++i)
            QVERIFY(cuts[i] - cuts[i - 1] >= 2048 && cuts[i] - cuts[i - 1] <= 65536);
        const std::vector<qsizetype> shifted = JournalWriter::cuts(QByteArray(777, 'x') + document);
        int same = 0;
        for (const qsizetype cut : cuts)
            same += std::find(shifted.begin(), shifted.end(), cut + 777) != shifted.end();
        QVERIFY(same >= int(cuts.size()) - 2);
    }

    // A journal left by a crash of the earlier version: one whole entry.
    void aJournalOfTheEarlierFormIsRead() {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << quint32(0x595A4A31) << qint32(1) << QStringLiteral("/a/第1章.ewd") << QStringLiteral("第1章")
            << QByteArray("PK-document");
        const auto entry = JournalFile::decode(bytes);
        QVERIFY(entry);
        QCOMPARE(entry->target, QStringLiteral("/a/第1章.ewd"));
        QCOMPARE(entry->documentBytes, QByteArray("PK-document"));
        QVERIFY(!JournalFile::decode(bytes + "z")); // whole means whole
        QVERIFY(!JournalFile::decode(bytes.chopped(1)));
    }

    void foreignBytesAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = JournalFile::encode(entryOf("PK"));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("the only snapshot cut short") << good.left(good.size() - 1);
        QTest::newRow("another magic") << QByteArray("YZJ2") + good.mid(4);
        QTest::newRow("another version") << good.left(7) + char(9) + good.mid(8);
        QTest::newRow("no document") << JournalFile::encode(entryOf({}));
    }
    void foreignBytesAreRefused() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!JournalFile::decode(bytes));
    }
};

QTEST_GUILESS_MAIN(TestJournalLog)
#include "test_journal_log.moc"
