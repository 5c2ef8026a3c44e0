/*
 * Drives a real DocumentEditor with simulated key clicks, clipboard pastes, input-method commits
 * and undo/redo, and checks that WritingTracker books each case as written or pasted characters
 * under a chapter key for one fixed day. The figures are checked both in memory and in the history
 * file. Desk ties one editor, a scripted prompter, a fixed clock and the tracker together. The
 * tracker asks a callback for the current chapter key, so tests change Desk::chapter before
 * opening another file. Further cases check WritingHistory's text round trip, rename and
 * damaged-line handling, that an unreadable history file keeps its bytes, and that SheetCounter's
 * running count equals a full WordCounter count after random edits.
 */
#include "chapter/word_counter.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/ewd/ewd_codec.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/scripted_prompter.h"
#include "progress/sheet_counter.h"
#include "progress/writing_history.h"
#include "progress/writing_tracker.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <random>

using namespace yz;
using namespace yz::progress;

namespace {

// The one day all Desk cases book into: the FixedClock below is set on it, and today() looks it
// up.
const QDate kDay(2026, 3, 1);

// An editor as the author sees it, the tracker watching it, the history in a
// temporary data folder.
struct Desk {
    QTemporaryDir tmp;
    ScriptedPrompter prompter;
    // Fixed at 20:00 on kDay, so every change lands on kDay whatever the real time.
    FixedClock clock{QDateTime(kDay, QTime(20, 0))};
    editor::DocumentEditor editor{&prompter};
    // Returned by the tracker's callback. Tests reassign it before opening another chapter, so
    // later typing books under the new key.
    QString chapter = QStringLiteral("书/卷一/第1章");
    // Held by pointer so survivesACrash can destroy the tracker and call start() again on the same
    // history file, as a new run of the program would.
    std::unique_ptr<WritingTracker> tracker;

    Desk() { start(); }
    // Builds the tracker on historyPath(), hooks it to the view's input, and shows and focuses the
    // editor so the QTest key events below reach the view. A QVERIFY failure here only returns
    // from start().
    void start() {
        tracker = std::make_unique<WritingTracker>(&editor.document(), historyPath(), &clock,
                                                   [this] { return chapter; });
        tracker->watchInput(editor.textView());
        editor.resize(900, 700);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.textView()->setFocus();
    }
    QString historyPath() const { return tmp.filePath(QStringLiteral("写作记录.txt")); }
    QWidget* view() const { return editor.textView(); }
    // Sends each character as its own key click carrying that character as text. Typing "你好" is
    // therefore two keystrokes, as the author would make them.
    void type(const QString& s) {
        for (QChar c : s)
            QTest::sendKeyEvent(QTest::Click, view(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void backspace(int times) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(view(), Qt::Key_Backspace);
    }
    // Goes through the system clipboard and the editor's own paste, the path the author's paste
    // command takes.
    void paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        editor.paste();
    }
    // An input-method event with only a commit string, as a phrase finished in an input method
    // arrives. The "long pinyin phrase" row shows 30 committed characters count as written, while
    // 30 pasted ones count as pasted.
    void commit(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(view(), &event);
    }
    void undo() { QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier); }
    void redo() { QTest::keyClick(view(), Qt::Key_Y, Qt::ControlModifier); }
    // value() on a missing day or key yields a default Amount, so a chapter never booked reads as
    // nothing written.
    WritingHistory::Amount today(const QString& key) const {
        return tracker->history().days().value(kDay).value(key);
    }
    WritingHistory::Amount today() const { return today(chapter); }
    // Writes a one-sheet .ewd file through the editor's codec and AtomicFile. The third field is
    // true, as BookFixture sets it for plain text.
    QString chapterFile(const QString& name, const QString& text) const {
        editor::EwdContent content;
        content.sheets.append({QStringLiteral("Sheet1"), text, true});
        const QString path = tmp.filePath(name);
        AtomicFile::write(path, editor::EwdCodec::write(content));
        return path;
    }
};

// n ideographs starting at U+4E00 and cycling every 500: chinese(3) is U+4E00, U+4E01, U+4E02.
// Each one counts, so chinese(30) is 30 characters.
QString chinese(int n) {
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(0x4e00 + (i % 500));
    return s;
}

} // namespace

class TestWritingTracker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsWhatTheAuthorDoes_data();
    void countsWhatTheAuthorDoes();
    void switchingChaptersWritesNothing();
    void survivesACrash();
    void toolEditsAreNobodysWriting();
    void historyFile();
    void unreadableHistoryIsLeftAlone();
    void sheetCountFollowsEveryChange();
};

// Each step is a word the author's hands make; the figures are today's
// written and pasted characters of the chapter after all steps.
void TestWritingTracker::countsWhatTheAuthorDoes_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<qint64>("written");
    QTest::addColumn<qint64>("pasted");
    // Six characters typed but 5 counted: the full-width comma is not a counted character.
    QTest::newRow("typing Chinese") << QStringList{"type:你好，世界"} << qint64(5) << qint64(0);
    // Letters and digits count one each, the space none: "ab 12" gives 4.
    QTest::newRow("typing ASCII, blanks count nothing")
        << QStringList{"type:ab 12"} << qint64(4) << qint64(0);
    QTest::newRow("deleting subtracts") << QStringList{"type:一二三四五", "back:2"} << qint64(3) << qint64(0);
    // The paste books 30 as pasted; the 5 backspaces come off written, not pasted, so written ends
    // at -5.
    QTest::newRow("deleting more than typed today")
        << QStringList{"paste:30", "back:5"} << qint64(-5) << qint64(30);
    QTest::newRow("paste is counted apart")
        << QStringList{"type:开头", "paste:50"} << qint64(2) << qint64(50);
    // Five pasted characters book as written while 30 book as pasted, so the paste limit lies
    // between the two.
    QTest::newRow("short paste is typing") << QStringList{"paste:5"} << qint64(5) << qint64(0);
    QTest::newRow("undo of a paste takes it back from pasted")
        << QStringList{"paste:50", "undo"} << qint64(0) << qint64(0);
    QTest::newRow("redo of a paste is pasted again")
        << QStringList{"paste:50", "undo", "redo"} << qint64(0) << qint64(50);
    // The undos take back the typing and then the paste, each from the figure it was booked in.
    QTest::newRow("typing after a paste, both undone")
        << QStringList{"paste:30", "type:尾巴", "undo", "undo"} << qint64(0) << qint64(0);
    QTest::newRow("undo of typing subtracts") << QStringList{"type:甲乙", "undo"} << qint64(0) << qint64(0);
    QTest::newRow("long pinyin phrase is typing") << QStringList{"commit:30"} << qint64(30) << qint64(0);
}

// The part before ':' picks the action and section(':', 1) is its argument, e.g. "back:2" presses
// Backspace twice. A step matching no prefix does nothing.
void TestWritingTracker::countsWhatTheAuthorDoes() {
    QFETCH(QStringList, steps);
    QFETCH(qint64, written);
    QFETCH(qint64, pasted);
    Desk desk;
    for (const QString& step : steps) {
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("type:")))
            desk.type(arg);
        else if (step.startsWith(QLatin1String("back:")))
            desk.backspace(arg.toInt());
        else if (step.startsWith(QLatin1String("paste:")))
            desk.paste(chinese(arg.toInt()));
        else if (step.startsWith(QLatin1String("commit:")))
            desk.commit(chinese(arg.toInt()));
        else if (step == QLatin1String("undo"))
            desk.undo();
        else if (step == QLatin1String("redo"))
            desk.redo();
    }
    // Flushed first, so no change the tracker still holds is missing from the figures compared.
    desk.tracker->flush();
    QCOMPARE(desk.today().written, written);
    QCOMPARE(desk.today().pasted, pasted);
    // The tracker's own day total must agree with the history it keeps.
    QCOMPARE(desk.tracker->todayWritten(), written);
}

// Opening a chapter file that already holds 800 characters must book nothing. Only the typing
// counts: 5 + 2 + 1 = 8 for the day across the three keys.
void TestWritingTracker::switchingChaptersWritesNothing() {
    Desk desk;
    desk.type(QStringLiteral("第一章的字"));
    const QString second = desk.chapterFile(QStringLiteral("第2章.ewd"), chinese(800));
    desk.chapter = QStringLiteral("书/卷一/第2章");
    QVERIFY(desk.editor.openDocument(second, {}, false, false));
    desk.type(QStringLiteral("续写"));
    // Back to an empty document, as "打开" of an empty file does.
    const QString empty = desk.chapterFile(QStringLiteral("空.ewd"), QString());
    // Cleared before opening the empty file, so "草" is booked under the empty key that
    // today(QString()) reads.
    desk.chapter.clear();
    QVERIFY(desk.editor.openDocument(empty, {}, false, false));
    desk.type(QStringLiteral("草"));
    desk.tracker->flush();
    QCOMPARE(desk.today(QStringLiteral("书/卷一/第1章")).written, 5);
    QCOMPARE(desk.today(QStringLiteral("书/卷一/第2章")).written, 2);
    QCOMPARE(desk.today(QString()).written, 1);
    QCOMPARE(desk.tracker->todayWritten(), 8);
}

// Seven characters are typed and no flush is called: the file must appear by itself within 5 s and
// hold 7.
void TestWritingTracker::survivesACrash() {
    auto desk = std::make_unique<Desk>();
    desk->type(QStringLiteral("写了七个字啊啊"));
    // A pause in the typing writes the file; a crash right after loses nothing.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(desk->historyPath()).exists(), 5000);
    WritingHistory onDisk;
    QVERIFY(onDisk.load(desk->historyPath()));
    QCOMPARE(onDisk.day(kDay).written, 7);

    // The next run goes on from there.
    desk->tracker.reset();
    desk->start();
    desk->type(QStringLiteral("又"));
    desk->tracker->flush();
    QVERIFY(onDisk.load(desk->historyPath()));
    QCOMPARE(onDisk.day(kDay).written, 8);
}

// Everything inserted between beginToolEdit() and endToolEdit() is left out: two ideographic
// spaces and 40 characters, yet written stays 2.
void TestWritingTracker::toolEditsAreNobodysWriting() {
    Desk desk;
    desk.type(QStringLiteral("正文"));
    desk.tracker->beginToolEdit();
    QTextCursor cursor(desk.editor.document().current());
    cursor.beginEditBlock();
    cursor.insertText(QStringLiteral("　　"));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(chinese(40));
    cursor.endEditBlock();
    desk.tracker->endToolEdit();
    QCOMPARE(desk.today().written, 2);
    // Taking the tool's step back is no deletion by the author either.
    desk.undo();
    desk.type(QStringLiteral("再"));
    desk.tracker->flush();
    QCOMPARE(desk.today().written, 3);
    QCOMPARE(desk.today().pasted, 0);
}

// Two adds on one day and key sum up: 120 - 20 = 100 written and 0 + 50 = 50 pasted. A key holding
// a tab and a backslash and an empty key must come back unchanged through toBytes() and
// fromBytes().
void TestWritingTracker::historyFile() {
    WritingHistory h;
    h.setGoal(3000);
    h.add(QDate(2026, 1, 2), QStringLiteral("书/卷/第1章"), {120, 0});
    h.add(QDate(2026, 1, 2), QStringLiteral("书/卷/第1章"), {-20, 50});
    h.add(QDate(2026, 1, 3), QStringLiteral("名字\t带制表\\符/卷/章"), {7, 0});
    h.add(QDate(2026, 1, 3), QString(), {3, 0});
    WritingHistory back;
    QVERIFY(back.fromBytes(h.toBytes()));
    QCOMPARE(back.goal(), 3000);
    QCOMPARE(back.days(), h.days());
    QCOMPARE(back.day(QDate(2026, 1, 2)), (WritingHistory::Amount{100, 50}));

    // Renaming a book carries its chapters' history along, merging where
    // the new name had some already.
    back.add(QDate(2026, 1, 2), QStringLiteral("新书/卷/第1章"), {1, 0});
    // Renames the first path part of each key, so "书/卷/第1章" with 100 merges onto "新书/卷/第1章" with
    // 1, giving 101.
    back.rename(QStringLiteral("书"), QStringLiteral("新书"));
    QCOMPARE(back.days().value(QDate(2026, 1, 2)).value(QStringLiteral("新书/卷/第1章")).written, 101);
    QVERIFY(!back.days().value(QDate(2026, 1, 2)).contains(QStringLiteral("书/卷/第1章")));

    // A damaged line is skipped, the rest kept; what is no history is refused.
    QVERIFY(back.fromBytes("砚舟写作记录 1\n2026-01-05\t12\t0\t书/卷/章\n2026-13-01\tx\t0\t坏\n"));
    QCOMPARE(back.day(QDate(2026, 1, 5)).written, 12);
    QCOMPARE(back.days().size(), 1);
    // Text without the header line is refused outright.
    QVERIFY(!back.fromBytes("something else\n"));
}

// The history file holds no history, so the tracker must report a problem and, after a change and
// a flush, leave the file's bytes exactly as they were.
void TestWritingTracker::unreadableHistoryIsLeftAlone() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("写作记录.txt"));
    QVERIFY(AtomicFile::write(path, "not a history\n"));
    ScriptedPrompter prompter;
    FixedClock clock{QDateTime(kDay, QTime(9, 0))};
    editor::DocumentEditor editor{&prompter};
    WritingTracker tracker(&editor.document(), path, &clock, [] { return QString(); });
    QVERIFY(!tracker.problem().isEmpty());
    // Inserted through a cursor, with no view shown, as the tracker still sees document changes.
    QTextCursor(editor.document().current()).insertText(QStringLiteral("字"));
    tracker.flush();
    QByteArray bytes;
    QVERIFY(AtomicFile::read(path, &bytes));
    QCOMPARE(bytes, QByteArray("not a history\n"));
}

// The count kept per change must always be the count of the whole sheet:
// random edits over a sheet long enough for many kept walk states, with the
// characters that move the walk's course (Chinese after ASCII, blanks and
// line ends after Chinese, surrogate pairs cut and joined, a 0 that ends the
// walk, frames, no-break spaces), undo and redo, one long paste.
void TestWritingTracker::sheetCountFollowsEveryChange() {
    // A bare QTextDocument with no editor, fed straight to SheetCounter.
    QTextDocument sheet;
    // Fixed seed, so each run makes the same edits and a failure repeats.
    std::mt19937 rng(11);
    // Building the start text draws only from the first six pieces. Random inserts draw from all
    // twelve, including lone surrogate halves, a NUL and a no-break space.
    const QList<QString> pieces{
        QStringLiteral("天地玄黄"),  QStringLiteral("abc"),  QStringLiteral(" "),
        QStringLiteral("\n"),        QStringLiteral("。"),   QStringLiteral("\U00020000"),
        QString(QChar(0xD800)),      QString(QChar(0xDC00)), QString(QChar(0)),
        QString(QChar(QChar::Nbsp)), QStringLiteral("1,2"),  QStringLiteral("é")};
    QString start;
    // Runs of 40 ideographs from the 3000 after U+4E00, each followed by one of the first six
    // pieces, until there are at least 60000 characters.
    while (start.size() < 60000) {
        for (int i = 0; i < 40; ++i)
            start += QChar(char16_t(0x4E00 + rng() % 3000));
        start += pieces.at(int(rng() % 6));
    }
    sheet.setPlainText(start);
    sheet.documentLayout(); // a sheet without a layout tells no changes, as in the editor it always has one
    yz::progress::SheetCounter counter;
    // reset() reads the whole sheet once. After that, each contentsChange hands position, removed
    // and added to change(), which must keep text() and count() in step.
    counter.reset(&sheet);
    QObject::connect(
        &sheet, &QTextDocument::contentsChange, &sheet,
        [&](int position, int removed, int added) { counter.change(&sheet, position, removed, added); });
    for (int round = 0; round < 600; ++round) {
        QTextCursor cursor(&sheet);
        // characterCount() includes the final paragraph separator, so valid cursor positions are 0
        // through length.
        const int length = sheet.characterCount() - 1;
        cursor.setPosition(int(rng() % (length + 1)));
        switch (rng() % 8) {
        case 0:
        case 1:
            cursor.insertText(pieces.at(int(rng() % pieces.size())));
            break;
        case 2:
            // The selection end is capped at length, so the final separator is never selected.
            cursor.setPosition(qMin(length, cursor.position() + int(rng() % 40)), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            break;
        // Changes only formatting; the text stays the same, and the counter must keep the same
        // text and count.
        case 3: {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.setPosition(qMin(length, cursor.position() + 30), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(bold);
            break;
        }
        case 4:
            sheet.undo();
            break;
        case 5:
            sheet.redo();
            break;
        case 6:
            // About one time in twenty inserts a 2×2 table, which adds frames; otherwise a
            // paragraph break.
            if (rng() % 20 == 0)
                cursor.insertTable(2, 2);
            else
                cursor.insertBlock();
            break;
        // An insertion and a deletion elsewhere in one edit block, so a later undo or redo replays
        // two separate changes. The delete position is drawn after the insertion, from the new
        // length.
        case 7:
            cursor.beginEditBlock();
            cursor.insertText(QStringLiteral("中"));
            cursor.setPosition(int(rng() % (sheet.characterCount() - 1)));
            cursor.deleteChar();
            cursor.endEditBlock();
            break;
        }
        // Checked after every round, so the first edit that puts the counter off fails right
        // there.
        const QString plain = sheet.toPlainText();
        QCOMPARE(counter.text(), plain);
        QCOMPARE(counter.count(), yz::chapter::WordCounter::count(plain));
    }
    // One paste longer than what is read change by change.
    QTextCursor(&sheet).insertText(start.left(70000));
    QCOMPARE(counter.count(), yz::chapter::WordCounter::count(sheet.toPlainText()));
}

QTEST_MAIN(TestWritingTracker)
#include "test_writing_tracker.moc"
