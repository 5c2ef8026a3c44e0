/*
 * Tests the outline file kept in a folder and the panel's draft over it. OutlineFile holds the
 * folder's own outline plus per-chapter entries and a list of removed entries; it writes a header
 * line followed by the data, and read reports whether the file was read, missing or unreadable.
 * update changes the file in place and refuses when it cannot read it. OutlineDraft loads one
 * chapter's chapter, volume and book parts from the files up its path and saves only the parts
 * that were edited.
 */
#include "notes/outline/outline_draft.h"
#include "notes/outline/outline_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace yz::notes;
using Status = OutlineFile::Status;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // An unreadable path compares as "(missing)" rather than as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestOutlineFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Everything the file holds comes back as it was written, many lines,
    // quotes and all; an entry that holds nothing is not kept.
    void roundTrip() {
        QTemporaryDir dir;
        OutlineFile file;
        file.setOwnOutline(QStringLiteral("第一卷：少年出山\n\n\"伏笔\"：玉佩"));
        file.setEntry(QStringLiteral("第1章 开端"), {QStringLiteral("主角下山\n遇到师姐"), Status::Done});
        // An entry with a status but no outline is still kept; the all-default 第3章 entry is not.
        file.setEntry(QStringLiteral("第2章"), {QString(), Status::Published});
        file.setEntry(QStringLiteral("第3章"), {});
        file.setEntry(QStringLiteral("第4章"), {QStringLiteral("删掉的那章"), Status::Draft});
        // A removed entry is remembered in removed(), not in names().
        QVERIFY(file.removeEntry(QStringLiteral("第4章")));
        QString error;
        QVERIFY2(file.write(dir.path(), &error), qPrintable(error));
        // The file starts with this header line and version.
        QVERIFY(bytesOf(dir.filePath(OutlineFile::fileName())).startsWith("砚舟大纲 1\n"));

        OutlineFile::State state;
        const OutlineFile back = OutlineFile::read(dir.path(), &state, &error);
        QCOMPARE(state, OutlineFile::State::Read);
        QCOMPARE(back.ownOutline(), file.ownOutline());
        QCOMPARE(back.names(), (QStringList{QStringLiteral("第1章 开端"), QStringLiteral("第2章")}));
        QCOMPARE(back.entry(QStringLiteral("第1章 开端")).outline, QStringLiteral("主角下山\n遇到师姐"));
        QCOMPARE(back.entry(QStringLiteral("第1章 开端")).status, Status::Done);
        QCOMPARE(back.entry(QStringLiteral("第2章")).status, Status::Published);
        // An unknown name reads as a default entry.
        QCOMPARE(back.entry(QStringLiteral("第9章")), OutlineFile::Entry{});
        QCOMPARE(back.removed().size(), 1);
        QCOMPARE(back.removed().first().name, QStringLiteral("第4章"));
    }

    // Nothing to keep makes no file; a missing file reads as empty.
    void nothingMakesNoFile() {
        QTemporaryDir dir;
        QVERIFY(OutlineFile().write(dir.path()));
        QVERIFY(!QFile::exists(dir.filePath(OutlineFile::fileName())));
        OutlineFile::State state;
        QVERIFY(OutlineFile::read(dir.path(), &state).isEmpty());
        QCOMPARE(state, OutlineFile::State::Missing);
    }

    void unreadable_data() {
        QTest::addColumn<QByteArray>("bytes");
        // In turn: a wrong header, a newer version, truncated JSON, JSON that is not an object,
        // and an empty file.
        QTest::newRow("another program's file") << QByteArray("outline of mine\n{}");
        QTest::newRow("a newer version") << QByteArray("砚舟大纲 2\n{}");
        QTest::newRow("torn json") << QByteArray("砚舟大纲 1\n{\"outline\": \"半");
        QTest::newRow("not an object") << QByteArray("砚舟大纲 1\n[1, 2]");
        QTest::newRow("empty") << QByteArray();
    }
    // A file that cannot be read is reported, and no edit, from the follower
    // or the panel, ever replaces it with what little it knows.
    void unreadable() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(OutlineFile::fileName());
        writeBytes(path, bytes);
        OutlineFile::State state;
        QString error;
        OutlineFile::read(dir.path(), &state, &error);
        QCOMPARE(state, OutlineFile::State::Unreadable);
        QVERIFY(error.contains(QStringLiteral("无法读取")));

        // update must refuse and leave the unreadable file's bytes exactly as they were.
        QVERIFY(!OutlineFile::update(
            dir.path(),
            [](OutlineFile& file) {
                file.setOwnOutline(QStringLiteral("新的"));
                return true;
            },
            &error));
        QCOMPARE(bytesOf(path), bytes);
    }

    // The panel's draft: only the parts the author changed are written, into
    // the file as it is then, and a part it could not read stays unwritten.
    void draftWritesOnlyWhatChanged() {
        QTemporaryDir dir;
        const QString books = dir.path();
        const QString volume = books + QStringLiteral("/书/卷一");
        QVERIFY(QDir().mkpath(volume));
        const QString chapter = volume + QStringLiteral("/第1章.ewd");
        OutlineFile seeded;
        seeded.setEntry(QStringLiteral("第1章"), {QStringLiteral("旧大纲"), Status::Draft});
        QVERIFY(seeded.write(volume));
        // The book folder's outline file is not in the expected format, so the book part cannot be
        // read.
        writeBytes(books + QStringLiteral("/书/") + OutlineFile::fileName(), "not ours");

        OutlineDraft draft(books);
        // The chapter's entry comes from the volume folder's file, keyed by the chapter's file
        // name without its extension.
        QVERIFY(draft.load(chapter));
        QCOMPARE(draft.text(OutlineDraft::ChapterPart), QStringLiteral("旧大纲"));
        QVERIFY(!draft.isReadable(OutlineDraft::BookPart));
        QVERIFY(!draft.load(volume)); // a volume is no chapter
        QVERIFY(draft.load(chapter));

        // Meanwhile the 大纲视图 sets the status.
        QVERIFY(OutlineFile::update(volume, [](OutlineFile& file) {
            file.setEntry(QStringLiteral("第1章"), {QStringLiteral("旧大纲"), Status::Done});
            return true;
        }));
        draft.setText(OutlineDraft::ChapterPart, QStringLiteral("新大纲"));
        draft.setText(OutlineDraft::VolumePart, QStringLiteral("卷纲"));
        draft.setText(OutlineDraft::BookPart, QStringLiteral("书纲"));
        QString error;
        // Save reports the book part's failure but still writes the parts it can.
        QVERIFY(!draft.save(&error));
        QVERIFY(error.contains(QStringLiteral("无法读取")));
        QVERIFY(draft.isDirty()); // the book's outline is still pending
        const OutlineFile written = OutlineFile::read(volume);
        QCOMPARE(written.entry(QStringLiteral("第1章")),
                 (OutlineFile::Entry{QStringLiteral("新大纲"), Status::Done}));
        QCOMPARE(written.ownOutline(), QStringLiteral("卷纲"));
        QCOMPARE(bytesOf(books + QStringLiteral("/书/") + OutlineFile::fileName()), QByteArray("not ours"));
    }
};

QTEST_GUILESS_MAIN(TestOutlineFile)
#include "test_outline_file.moc"
