/*
 * Tests the book-wide search and replace, its undo from a saved record, and the sensitive-word
 * window, all run against chapter files in a fixture's folders. Each slot builds its own Book:
 * three chapters, a plain one open in the editor, a structured one with bold markup, and one
 * behind a password. A ScriptedPrompter answers every dialog from queues, inputs for password asks
 * and answers for yes/no messages, and shown() keeps what was asked in order, so tests check both
 * the wording and the order of dialogs. BookSearchHost, built by Book::host, ties the window to
 * the editor's document, the open-chapter callback, the backup folder and the replace record that
 * a later window reads to undo.
 */
#include "book_fixture.h"

#include "editor/closed_text_document.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "platform/event_log.h"
#include "platform/gbk_text.h"
#include "platform/launcher.h"
#include "platform/scripted_prompter.h"
#include "publish/book_search.h"
#include "publish/book_search_window.h"
#include "publish/chapter_file.h"
#include "publish/publish_commands.h"
#include "publish/replace_record.h"
#include "publish/sensitive_marks.h"
#include "publish/sensitive_words.h"
#include "publish/sensitive_words_window.h"
#include "recovery/backup_listing.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

using namespace yz;
using namespace yz::publish;

namespace {

// Every chapter the fixture writes sits under this book and volume, so chapter names in messages
// read as "第一卷/第N章".
const QString kBook = QStringLiteral("剑歌");
const QString kVolume = QStringLiteral("第一卷");

// A book whose hero is renamed: three chapters, one open in the editor, one
// protected.
struct Book : BookFixture {
    // Declared before the editor, which is given its address, so it is constructed first.
    ScriptedPrompter prompter;
    editor::DocumentEditor editor{&prompter};
    QString one, two, three;
    // Tests clear or reassign this without touching the editor, which is how they make the window
    // treat a chapter as open or closed.
    QString open; // the chapter the editor holds, as the chapter controller says
    // Counts beginToolEdit calls; one replace-all must make exactly one, so the open chapter's
    // changes form a single editor undo step.
    int toolEdits = 0;

    // Chapter one holds two hits, two holds one inside bold markup (its sheet is later checked to
    // be structured), three holds one behind a password: four hits in three chapters.
    Book() {
        one = chapter(kBook, kVolume, QStringLiteral("第1章"), QStringLiteral("林风拔剑。\n林风笑了。"));
        two = chapter(kBook, kVolume, QStringLiteral("第2章"), QStringLiteral("<p>有人喊<b>林风</b>。</p>"),
                      true);
        three = chapter(kBook, kVolume, QStringLiteral("第3章"), QStringLiteral("林风的秘密。"), false,
                        QStringLiteral("密码"));
        QVERIFY(editor.openDocument(one, {}, false, false));
        open = one;
    }
    // A fresh host on each call; the lambdas capture this, so the Book must outlive any window
    // built from it, and openChapter reads open at call time, so later changes to it are seen.
    BookSearchHost host() {
        BookSearchHost h;
        h.booksFolder = dir.books();
        h.prompter = &prompter;
        h.document = &editor.document();
        h.openChapter = [this] { return open; };
        h.currentBook = [] { return kBook; };
        h.beginToolEdit = [this] { ++toolEdits; };
        h.endToolEdit = [] {};
        h.backupFolder = dir.backups();
        h.recordFile = dir.replaceRecord();
        return h;
    }
    // The copies of one kind the backup browser lists: chapter to path.
    QHash<QString, QString> copies(recovery::BackupKind kind) const {
        QHash<QString, QString> out;
        for (const recovery::BackupCopy& copy : recovery::BackupListing::list(dir.backups()))
            if (copy.kind == kind)
                out.insert(copy.chapter, copy.path);
        return out;
    }
    // Any password ask or confirmation this triggers is answered from the prompter's queues, so
    // callers queue them first.
    static QString replaceAll(BookSearchWindow& window, const QString& from, const QString& to) {
        window.findEdit()->setText(from);
        window.replaceEdit()->setText(to);
        window.search();
        window.replaceAll();
        return window.status()->text();
    }
    // All sheet texts joined with '|'; any non-Ok read, such as a wrong password, gives an empty
    // string.
    QString fileText(const QString& path, const QString& password = {}) const {
        const ChapterFile::Read r = ChapterFile::read(path, password);
        return r.status == ChapterFile::Status::Ok ? ChapterFile::texts(r.content).join(QLatin1Char('|'))
                                                   : QString();
    }
};

} // namespace

// Each slot runs with its own Book, so no state carries between slots except what a slot writes to
// disk itself.
class TestBookSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsInCatalogOrderWithContext();
    void replaceAllAcrossChapters();
    void replaceOneHit();
    void protectedChapterStaysClosedWithoutItsPassword();
    void chapterWithRevisionsIsLeftToTheEditor();
    void replaceKeepsEveryChapterAsACopyAndLogsWhatChanged();
    void undoAfterARestartPutsEveryChapterBack();
    void undoNeverWritesTheChapterTheEditorHolds();
    void recordNamesOnlyPlacesInsideItsFolders();
    void doubleClickOpensTheChapterAtTheHit();
    void searchWindowStaysInFrontAfterAReplace();
    void sensitiveWords();
    void editListWhereNothingOpensIt();
};

// Found counts chapters with hits separately from hits: 2 + 1 + 1 hits over 3 chapters, with the
// protected one read using the given password.
void TestBookSearch::findsInCatalogOrderWithContext() {
    Book book;
    const BookSearch::Found found = BookSearch::find(BookOutline::of(book.dir.books(), kBook),
                                                     QStringLiteral("林风"), QStringLiteral("密码"));
    QCOMPARE(found.hits.size(), 4);
    QCOMPARE(found.chapters, 3);
    QCOMPARE(found.hits.at(0).chapter, QStringLiteral("第1章"));
    // Occurrence counts from zero within a chapter, so the second hit of chapter one is 1.
    QCOMPARE(found.hits.at(1).occurrence, 1);
    // The line break is shown as a space in the context, and at 124 the bold tags are gone.
    QCOMPARE(found.hits.at(1).context, QStringLiteral("林风拔剑。 林风笑了。"));
    QCOMPARE(found.hits.at(2).context, QStringLiteral("有人喊林风。"));
    QCOMPARE(found.hits.at(3).chapter, QStringLiteral("第3章"));
    // With a context width of 2 the hit at index 5 keeps "四五" before and "六七" after, and each side
    // that was cut gets an ellipsis.
    QCOMPARE(BookSearch::findIn(QStringLiteral("一二三四五林风六七八九十"), QStringLiteral("林风"), 0, 2)
                 .first()
                 .context,
             QStringLiteral("…四五林风六七…"));
}

// The password is asked first (shown entry 0) and the confirmation second (entry 1), so the input
// is queued before the answer.
void TestBookSearch::replaceAllAcrossChapters() {
    Book book;
    book.prompter.queueInput(QStringLiteral("密码"));
    book.prompter.queueAnswer(Answer::Yes);
    BookSearchWindow window(book.host());
    window.findEdit()->setText(QStringLiteral("林风"));
    window.replaceEdit()->setText(QStringLiteral("叶寒"));
    window.search();
    QCOMPARE(window.hitList()->topLevelItemCount(), 4);
    // Taken before the replace to prove at 150 that the open chapter's file is left alone; its
    // change lives only in the editor until the next save.
    const QByteArray openOnDisk = BookFixture::bytesOf(book.one);
    window.replaceAll();

    QCOMPARE(book.prompter.shown().at(1).message.text,
             QStringLiteral("把“林风”全部替换为“叶寒”？共 4 处，在 3 章中。"));
    QCOMPARE(book.prompter.messageTexts().last(),
             QStringLiteral("已把 4 处“林风”替换为“叶寒”。\n改动前的文字已留副本，可点“撤销全书替换”换回。"));
    // The open chapter changed in the editor, its file is the next save's.
    QCOMPARE(book.editor.document().current()->toPlainText(), QStringLiteral("叶寒拔剑。\n叶寒笑了。"));
    QCOMPARE(BookFixture::bytesOf(book.one), openOnDisk);
    // One tool edit bracket for the whole run, whatever the number of hits in the open chapter.
    QCOMPARE(book.toolEdits, 1);
    // The others are written, the rich one keeps its bold, the protected one
    // stays protected.
    QCOMPARE(book.fileText(book.two), QStringLiteral("有人喊叶寒。"));
    // The replacement must keep the character format around it: the new name is found in the
    // rebuilt sheet and is still bold.
    const ChapterFile::Read rich = ChapterFile::read(book.two);
    QVERIFY(rich.content.sheets.first().structured);
    yz::editor::ClosedTextDocument richSheet;
    QVERIFY(richSheet.setClosedStructure(rich.content.sheets.first().html));
    QTextCursor replaced = richSheet.find(QStringLiteral("叶寒"));
    QCOMPARE(replaced.charFormat().fontWeight(), int(QFont::Bold));
    // Written back with its password, not stored open.
    QVERIFY(ChapterFile::isProtected(book.three));
    QCOMPARE(book.fileText(book.three, QStringLiteral("密码")), QStringLiteral("叶寒的秘密。"));
    // Once every hit is replaced, a fresh search finds none, so the list is empty.
    QCOMPARE(window.hitList()->topLevelItemCount(), 0);

    // One undo takes the open chapter's replacement back.
    book.editor.undo();
    QCOMPARE(book.editor.document().current()->toPlainText(), QStringLiteral("林风拔剑。\n林风笑了。"));
}

void TestBookSearch::replaceOneHit() {
    Book book;
    // A cancelled password ask leaves chapter three out of the search, listed as locked out and
    // named in the status line.
    book.prompter.queueInput(std::nullopt); // no password: the protected chapter is skipped
    BookSearchWindow window(book.host());
    window.findEdit()->setText(QStringLiteral("林风"));
    window.replaceEdit()->setText(QStringLiteral("叶寒"));
    window.search();
    QCOMPARE(window.found().lockedOut, QStringList{kVolume + QStringLiteral("/第3章")});
    QVERIFY(window.status()->text().contains(QStringLiteral("未查的加密章节：第一卷/第3章")));
    // The second hit of the open chapter only.
    window.hitList()->setCurrentItem(window.hitList()->topLevelItem(1));
    window.replaceSelected();
    QCOMPARE(book.editor.document().current()->toPlainText(), QStringLiteral("林风拔剑。\n叶寒笑了。"));
    // The hit in the rich chapter on disk.
    QCOMPARE(window.hitList()->topLevelItemCount(), 2);
    window.hitList()->setCurrentItem(window.hitList()->topLevelItem(1));
    window.replaceSelected();
    QCOMPARE(book.fileText(book.two), QStringLiteral("有人喊叶寒。"));
    // The password was asked once for this book.
    QCOMPARE(book.prompter.shown().size(), 1);
}

// Neither an empty nor a wrong password opens the file; the call reports failure with a count of 0
// and writes nothing.
void TestBookSearch::protectedChapterStaysClosedWithoutItsPassword() {
    Book book;
    const QByteArray before = BookFixture::bytesOf(book.three);
    for (const QString& password : {QString(), QStringLiteral("错的")}) {
        const BookSearch::Replaced r =
            BookSearch::replaceInFile(book.three, password, QStringLiteral("林风"), QStringLiteral("叶寒"));
        QVERIFY(!r.ok);
        QCOMPARE(r.count, 0);
    }
    QCOMPARE(BookFixture::bytesOf(book.three), before);
}

// A chapter carrying revision records is refused in the file and left for the editor, which can
// keep the revisions in step.
void TestBookSearch::chapterWithRevisionsIsLeftToTheEditor() {
    Book book;
    editor::EwdContent content;
    content.sheets.append({QStringLiteral("Sheet1"), QStringLiteral("林风到了。"), true});
    content.revisions.append({editor::EwdRevision::Kind::Insertion, 0, 3, QStringLiteral("到了"),
                              QStringLiteral("作者"), QDateTime(QDate(2026, 1, 1), QTime(8, 0))});
    const QString path = book.chapterPath(kBook, kVolume, QStringLiteral("第4章"));
    // Written through the codec directly so the chapter on disk carries a revision.
    QVERIFY(AtomicFile::write(path, editor::EwdCodec::write(content)));
    const QByteArray before = BookFixture::bytesOf(path);
    const BookSearch::Replaced r =
        BookSearch::replaceInFile(path, {}, QStringLiteral("林风"), QStringLiteral("叶寒"));
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QStringLiteral("这一章有修订记录，请打开后在编辑器里替换。"));
    QCOMPARE(BookFixture::bytesOf(path), before);
}

// Replace-all copies each chapter before changing it, and the event log records only counts and
// chapter names.
void TestBookSearch::replaceKeepsEveryChapterAsACopyAndLogsWhatChanged() {
    Book book;
    const QByteArray twoBefore = BookFixture::bytesOf(book.two);
    const QByteArray threeBefore = BookFixture::bytesOf(book.three);
    EventLog log(book.dir.inData(QStringLiteral("日志")));
    log.install();
    book.prompter.queueInput(QStringLiteral("密码"));
    book.prompter.queueAnswer(Answer::Yes);
    BookSearchWindow window(book.host());
    // No replace record yet, so nothing to undo.
    QVERIFY(!window.undoButton()->isEnabled());
    Book::replaceAll(window, QStringLiteral("林风"), QStringLiteral("叶寒"));

    // "备份浏览" lists what each chapter held: the closed ones byte for byte,
    // the open one as the editor had it.
    const QHash<QString, QString> copies = book.copies(recovery::BackupKind::PreReplace);
    QCOMPARE(copies.size(), 3);
    QCOMPARE(BookFixture::bytesOf(copies.value(QStringLiteral("第2章"))), twoBefore);
    QCOMPARE(BookFixture::bytesOf(copies.value(QStringLiteral("第3章"))), threeBefore);
    QCOMPARE(book.fileText(copies.value(QStringLiteral("第1章"))), QStringLiteral("林风拔剑。\n林风笑了。"));
    QVERIFY(window.undoButton()->isEnabled());

    QFile file(log.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(file.readAll());
    QVERIFY2(logged.contains(
                 QStringLiteral("全书替换：《剑歌》4 处，3 章：第一卷/第1章（2 处）、第一卷/第2章（1 处）、"
                                "第一卷/第3章（1 处）")),
             qPrintable(logged));
    // No chapter text, nor the searched or replacement word, may reach the log.
    for (const char* text : {"拔剑", "秘密", "有人喊", "林风", "叶寒"})
        QVERIFY2(!logged.contains(QString::fromUtf8(text)), text);
}

// The record on disk lets a later window undo; a chapter changed after the replace is only
// overwritten if the author agrees, and the newer words are kept as a copy first.
void TestBookSearch::undoAfterARestartPutsEveryChapterBack() {
    Book book;
    // Two more plain chapters, so six hits in five chapters are replaced.
    const QString four =
        book.chapter(kBook, kVolume, QStringLiteral("第4章"), QStringLiteral("林风回来了。"));
    const QString five = book.chapter(kBook, kVolume, QStringLiteral("第5章"), QStringLiteral("林风走了。"));
    const QByteArray twoBefore = BookFixture::bytesOf(book.two);
    const QByteArray threeBefore = BookFixture::bytesOf(book.three);
    {
        book.prompter.queueInput(QStringLiteral("密码"));
        book.prompter.queueAnswer(Answer::Yes);
        BookSearchWindow window(book.host());
        Book::replaceAll(window, QStringLiteral("林风"), QStringLiteral("叶寒"));
        // The working chapter's save writes the open chapter as the editor has it.
        QVERIFY(book.editor.saveToPath(book.one));
    }
    // The author writes on in two chapters.
    book.chapter(kBook, kVolume, QStringLiteral("第4章"), QStringLiteral("叶寒回来了。又写了一句。"));
    book.chapter(kBook, kVolume, QStringLiteral("第5章"), QStringLiteral("叶寒走了。再写一句。"));
    const QByteArray fiveWritten = BookFixture::bytesOf(five);

    // A new run, no chapter open, no password given: the window reads the record.
    book.open.clear();
    book.prompter.clear();
    book.prompter.queueAnswer(Answer::Yes); // take the replace back
    // Answers are used in order: confirm the undo, then one per changed chapter in catalog order.
    book.prompter.queueAnswer(Answer::No);  // not over 第4章's new words
    book.prompter.queueAnswer(Answer::Yes); // over 第5章's, kept first
    BookSearchWindow later(book.host());
    QVERIFY(later.undoButton()->isEnabled());
    later.undoButton()->click();

    QCOMPARE(book.fileText(book.one), QStringLiteral("林风拔剑。\n林风笑了。"));
    QCOMPARE(BookFixture::bytesOf(book.two), twoBefore);
    QCOMPARE(BookFixture::bytesOf(book.three), threeBefore);
    QCOMPARE(book.fileText(four), QStringLiteral("叶寒回来了。又写了一句。"));
    QCOMPARE(book.fileText(five), QStringLiteral("林风走了。"));
    // Chapter five's words written after the replace are saved as a pre-restore copy before the
    // older text goes back.
    QCOMPARE(
        BookFixture::bytesOf(book.copies(recovery::BackupKind::PreRestore).value(QStringLiteral("第5章"))),
        fiveWritten);

    const QList<ScriptedPrompter::Shown>& shown = book.prompter.shown();
    // Confirmation, the chapter four question (default No), the chapter five question, and the
    // summary.
    QCOMPARE(shown.size(), 4);
    QVERIFY(shown.at(1).message.text.startsWith(QStringLiteral("“第一卷/第4章”在全书替换之后又改过。")));
    QCOMPARE(shown.at(1).message.defaultButton, std::optional<Answer>(Answer::No));
    const QString said = shown.at(3).message.text;
    QVERIFY2(said.startsWith(
                 QStringLiteral("已还原 4 章：第一卷/第1章、第一卷/第2章、第一卷/第3章、第一卷/第5章。\n"
                                "没有还原的章节：\n第一卷/第4章：替换之后又改过，没有还原。")),
             qPrintable(said));
    // The summary names chapter four's pre-replace copy so the author can still find the old text.
    QVERIFY(said.contains(
        QFileInfo(book.copies(recovery::BackupKind::PreReplace).value(QStringLiteral("第4章"))).fileName()));
    // Nothing is left to take back.
    QVERIFY(!later.undoButton()->isEnabled());
    // Once every chapter is back, the record file is removed and the button is disabled.
    QVERIFY(!QFile::exists(book.dir.replaceRecord()));
}

// Undo must not write under an editor that holds a chapter; it saves the editor first, restores,
// and reopens, or else leaves that chapter for later.
void TestBookSearch::undoNeverWritesTheChapterTheEditorHolds() {
    // As the program wires it: the editor's words go into their file first,
    // and the editor opens the chapter again once it is back.
    const auto withEditorHooks = [](Book& book, bool saves) {
        // With saves false, saveOpenChapter reports failure, which leaves the open chapter's file
        // alone.
        BookSearchHost host = book.host();
        host.saveOpenChapter = [&book, saves] { return saves && book.editor.saveToPath(book.open); };
        host.reopenChapter = [&book](const QString& path) {
            return book.editor.openDocument(path, {}, false, false);
        };
        return host;
    };
    {
        Book book;
        book.prompter.queueInput(QStringLiteral("密码"));
        book.prompter.queueAnswer(Answer::Yes);
        BookSearchWindow window(withEditorHooks(book, true));
        Book::replaceAll(window, QStringLiteral("林风"), QStringLiteral("叶寒"));
        book.prompter.queueAnswer(Answer::Yes);
        window.undoReplace();
        QCOMPARE(book.prompter.messageTexts().last(),
                 QStringLiteral("已还原 3 章：第一卷/第1章、第一卷/第2章、第一卷/第3章。"));
        QCOMPARE(book.fileText(book.one), QStringLiteral("林风拔剑。\n林风笑了。"));
        // Saved, restored and reopened: the editor shows the old text and has no pending changes.
        QCOMPARE(book.editor.document().current()->toPlainText(), QStringLiteral("林风拔剑。\n林风笑了。"));
        QVERIFY(!book.editor.isModified());
        QVERIFY(!window.undoButton()->isEnabled());
    }
    {
        // A protected chapter in the editor: opening it again would ask for
        // its password, so it is left to the editor's own 撤消, and counted
        // back once that has taken the replace back.
        Book book;
        // Opened with its password, so the replace works in the editor and asks no password; only
        // the confirmation is queued.
        QVERIFY(book.editor.openDocument(book.three, QStringLiteral("密码"), false, false));
        book.open = book.three;
        const QByteArray threeOnDisk = BookFixture::bytesOf(book.three);
        book.prompter.queueAnswer(Answer::Yes);
        BookSearchWindow window(withEditorHooks(book, true));
        Book::replaceAll(window, QStringLiteral("林风"), QStringLiteral("叶寒"));
        book.prompter.queueAnswer(Answer::Yes);
        window.undoReplace();
        // The file never held the replaced words, so it stays as it was.
        QCOMPARE(BookFixture::bytesOf(book.three), threeOnDisk);
        QCOMPARE(book.editor.document().current()->toPlainText(), QStringLiteral("叶寒的秘密。"));
        QCOMPARE(book.fileText(book.one), QStringLiteral("林风拔剑。\n林风笑了。"));
        QVERIFY(book.prompter.messageTexts().last().contains(
            QStringLiteral("第一卷/第3章：正在编辑器里打开，没有改动它的文件。")));
        // Chapter three is still owed, so the record stays and undo remains possible.
        QVERIFY(window.undoButton()->isEnabled());

        // Once the editor's own undo has taken the replace back, the second undo counts chapter
        // three as restored without writing its file.
        book.editor.undo();
        book.prompter.queueAnswer(Answer::Yes);
        window.undoReplace();
        QCOMPARE(book.prompter.messageTexts().last(), QStringLiteral("已还原 1 章：第一卷/第3章。"));
        QCOMPARE(BookFixture::bytesOf(book.three), threeOnDisk);
        QVERIFY(!window.undoButton()->isEnabled());
    }
    {
        // Opened after the replace and its words not saved: its file stays
        // as the editor knows it, so no later save writes the replaced words
        // over a restored file; the undo finishes once another chapter is open.
        Book book;
        book.prompter.queueInput(QStringLiteral("密码"));
        book.prompter.queueAnswer(Answer::Yes);
        BookSearchWindow window(withEditorHooks(book, false));
        Book::replaceAll(window, QStringLiteral("林风"), QStringLiteral("叶寒"));
        // Chapter one saved with the replaced words, then chapter two opened, whose file already
        // holds them.
        QVERIFY(book.editor.saveToPath(book.one));
        QVERIFY(book.editor.openDocument(book.two, {}, false, false));
        book.open = book.two;
        const QByteArray twoReplaced = BookFixture::bytesOf(book.two);
        book.prompter.queueAnswer(Answer::Yes);
        window.undoReplace();
        // The save hook failed, so chapter two's file and the editor both keep the replaced words,
        // and only chapter one is restored.
        QCOMPARE(BookFixture::bytesOf(book.two), twoReplaced);
        QCOMPARE(book.editor.document().current()->toPlainText(), QStringLiteral("有人喊叶寒。"));
        QCOMPARE(book.fileText(book.one), QStringLiteral("林风拔剑。\n林风笑了。"));
        QVERIFY(
            book.prompter.messageTexts().last().contains(QStringLiteral("第一卷/第2章：正在编辑器里打开")));

        // With no chapter open, the pending chapter two can be restored and the record is
        // finished.
        book.open.clear(); // another chapter taken up
        book.prompter.queueAnswer(Answer::Yes);
        window.undoReplace();
        QCOMPARE(book.fileText(book.two), QStringLiteral("有人喊林风。"));
        QVERIFY(!window.undoButton()->isEnabled());
    }
}

// Each bad pair is saved and must fail to load: a file leaving the books folder by "..", an
// absolute file, and a copy leaving or below the backup folder.
void TestBookSearch::recordNamesOnlyPlacesInsideItsFolders() {
    // A record edited by hand must not make the undo write outside the books
    // folder, nor read a "copy" from elsewhere.
    BookFixture f;
    // Builds a one-chapter record naming file and copy as given, and saves it over the same record
    // path.
    const auto recordWith = [&f](const QString& file, const QString& copy) {
        ReplaceRecord record;
        record.book = kBook;
        ReplaceRecord::Chapter c;
        c.file = file;
        c.copy = copy;
        c.name = QStringLiteral("卷/章");
        c.count = 1;
        record.chapters.append(c);
        QVERIFY(record.save(f.dir.replaceRecord()));
    };
    const QList<QPair<QString, QString>> bad = {
        {QStringLiteral("../外面.ewd"), QStringLiteral("a.ewd")},
        {QStringLiteral("/etc/passwd"), QStringLiteral("a.ewd")},
        {QStringLiteral("书/卷/章.ewd"), QStringLiteral("../章.ewd")},
        {QStringLiteral("书/卷/章.ewd"), QStringLiteral("子/章.ewd")}};
    for (const auto& [file, copy] : bad) {
        recordWith(file, copy);
        QVERIFY2(!ReplaceRecord::load(f.dir.replaceRecord()), qPrintable(file + QLatin1Char(' ') + copy));
    }
    // A file inside the books folder and a bare copy name loads with its one chapter.
    recordWith(QStringLiteral("书/卷/章.ewd"), QStringLiteral("章-替换前备份.ewd"));
    QCOMPARE(ReplaceRecord::load(f.dir.replaceRecord())->chapters.size(), 1);
}

// A double-click on a hit opens its chapter through the publish commands and selects the hit
// there.
void TestBookSearch::doubleClickOpensTheChapterAtTheHit() {
    Book book;
    book.prompter.queueInput(std::nullopt);
    PublishCommands::Host host;
    host.booksFolder = book.dir.books();
    host.prompter = &book.prompter;
    host.editor = &book.editor;
    host.currentBook = [] { return kBook; };
    // Taken from the editor, so opening another chapter by double-click changes what counts as
    // open.
    host.openChapter = [&book] { return book.editor.documentPath(); };
    host.openChapterFile = [&book](const QString& path) {
        return book.editor.openDocument(path, {}, false, false);
    };
    PublishCommands commands(host);
    commands.showBookSearch();
    BookSearchWindow* window = commands.searchWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->findEdit()->setText(QStringLiteral("林风"));
    window->search();
    QTreeWidget* list = window->hitList();
    // A click comes first so the row is current, as with a real double click.
    const auto doubleClick = [list](int row) {
        const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(1); // the open chapter's second hit
    QCOMPARE(book.editor.documentPath(), book.one);
    // In "林风拔剑。\n林风笑了。" the second hit starts after five characters and the line break: 6.
    QCOMPARE(book.editor.textCursor().selectionStart(), 6);
    QCOMPARE(book.editor.textCursor().selectedText(), QStringLiteral("林风"));
    doubleClick(2); // in a closed chapter: it opens there
    QCOMPARE(book.editor.documentPath(), book.two);
    // Tags do not count in the position: in "有人喊林风。" the hit starts at 3.
    QCOMPARE(book.editor.textCursor().selectionStart(), 3);
    QCOMPARE(book.editor.textCursor().selectedText(), QStringLiteral("林风"));
}

namespace {

// A message box hands the focus back to the main window when it closes.
class FocusTakingPrompter : public ScriptedPrompter {
public:
    QWidget* mainWindow = nullptr;
    Answer message(const MessageRequest& request) override {
        const Answer answer = ScriptedPrompter::message(request);
        mainWindow->activateWindow();
        QApplication::processEvents();
        return answer;
    }
};

} // namespace

void TestBookSearch::searchWindowStaysInFrontAfterAReplace() {
    Book book;
    QWidget mainWindow;
    mainWindow.show();
    FocusTakingPrompter prompter;
    prompter.mainWindow = &mainWindow;
    prompter.queueInput(std::nullopt);
    BookSearchHost host = book.host();
    host.prompter = &prompter;
    // Parented to the main window, which is where focus returns when a message closes.
    BookSearchWindow window(host, &mainWindow);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    prompter.queueAnswer(Answer::Yes);
    Book::replaceAll(window, QStringLiteral("林风"), QStringLiteral("叶寒"));
    QApplication::processEvents();
    // After the replace's messages the search window must be active again, and likewise after the
    // undo at 489.
    QCOMPARE(QApplication::activeWindow(), &window);

    prompter.queueAnswer(Answer::Yes);
    window.undoReplace();
    QApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), &window);
}

void TestBookSearch::sensitiveWords() {
    // Lines starting with '#' are skipped, each word is trimmed, and empty lines and repeats are
    // dropped, keeping first-seen order.
    QCOMPARE(SensitiveWords::parse("# 我的词表\n 甲乙 \n\n丙\n甲乙\n"), (QStringList{"甲乙", "丙"}));
    // A list saved in GBK is read as well as UTF-8.
    QCOMPARE(SensitiveWords::parse(GbkText::encode(QStringLiteral("旧词表\n"))), QStringList{"旧词表"});
    // Matches come in text order: "甲乙" at 0, "丙" at 2, "甲乙" at 3, so match 1 is at 2 and "甲乙"
    // counts 2.
    const QList<SensitiveWords::Match> m =
        SensitiveWords::find(QStringLiteral("甲乙丙甲乙"), {QStringLiteral("甲乙"), QStringLiteral("丙")});
    QCOMPARE(m.size(), 3);
    QCOMPARE(m.at(1).position, 2);
    QCOMPARE(SensitiveWords::counts(m).value(QStringLiteral("甲乙")), 2);

    // The window with the author's list: hits counted and marked in the page,
    // the document untouched; no list yet says where to write one.
    Book book;
    RecordingLauncher launcher;
    const QString list = book.dir.sensitiveWords();
    // With no list file yet, the status names the file to write.
    SensitiveWordsWindow empty(&book.editor, list, &launcher, &book.prompter);
    QVERIFY(empty.status()->text().contains(QStringLiteral("敏感词.txt")));
    empty.close();

    QVERIFY(AtomicFile::write(list, QStringLiteral("林风\n拔剑\n").toUtf8()));
    // Shown and exposed so the marks are laid out with real widths.
    book.editor.resize(800, 600);
    book.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&book.editor));
    const bool modified = book.editor.isModified();
    SensitiveWordsWindow window(&book.editor, list, &launcher, &book.prompter);
    QCOMPARE(window.table()->rowCount(), 2);
    QCOMPARE(window.table()->item(0, 0)->text(), QStringLiteral("拔剑"));
    QCOMPARE(window.table()->item(1, 1)->text(), QStringLiteral("2"));
    // Two hits of the first word and one of the second give three boxes; marking leaves the
    // modified flag unchanged.
    QCOMPARE(window.marks()->boxes().size(), 3);
    QVERIFY(window.marks()->boxes().first().width() > 0);
    QCOMPARE(book.editor.isModified(), modified);
    // A click on a word selects it in the page.
    window.table()->cellClicked(1, 0);
    QCOMPARE(book.editor.textCursor().selectedText(), QStringLiteral("林风"));
    window.close();
    // Closing clears the marks.
    QVERIFY(window.marks()->boxes().isEmpty());
    // Closed, it marks nothing more as the author writes on.
    QTextCursor(book.editor.document().current()).insertText(QStringLiteral("林风"));
    // The wait lets any later refresh run; none may add marks once the window is closed.
    QTest::qWait(600);
    QVERIFY(window.marks()->boxes().isEmpty());
}

// "编辑词表" on a machine without a program for text files: the author is
// told where the list is, and has the place copied on asking.
void TestBookSearch::editListWhereNothingOpensIt() {
    // The launcher reports that no program opened the list, so the window explains where it is and
    // offers to copy its path.
    Book book;
    RecordingLauncher launcher;
    launcher.setNothingOpens(true);
    const QString list = book.dir.sensitiveWords();
    SensitiveWordsWindow window(&book.editor, list, &launcher, &book.prompter);
    auto* edit = window.findChild<QPushButton*>(QStringLiteral("编辑词表按钮"));
    // Seeded with other text so the test can tell whether the path was copied: only a Yes copies
    // it.
    QGuiApplication::clipboard()->setText(QStringLiteral("别的"));
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        book.prompter.clear();
        book.prompter.queueAnswer(answer);
        edit->click();
        // The list file is created and passed to the launcher before the message.
        QCOMPARE(launcher.files().constLast(), list); // made, and offered to the system
        QCOMPARE(book.prompter.shown().size(), 1);
        const MessageRequest told = book.prompter.shown().first().message;
        QVERIFY2(told.text.contains(QDir::toNativeSeparators(list)), qPrintable(told.text));
        QVERIFY(told.text.startsWith(QStringLiteral("没有找到能打开词表的程序")));
        QCOMPARE(told.buttons, MessageButtons::YesNo);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 answer == Answer::Yes ? QDir::toNativeSeparators(list) : QStringLiteral("别的"));
    }
    // Opened by its program: nothing more to say.
    launcher.setNothingOpens(false);
    book.prompter.clear();
    edit->click();
    QVERIFY(book.prompter.shown().isEmpty());
}

// QTEST_MAIN builds the application object the widgets need; the moc include is required because
// the test class is declared in this file.
QTEST_MAIN(TestBookSearch)
#include "test_book_search.moc"
