// A working day of an author, step by step through the whole program: the
// catalog selects, renames, moves and deletes, the editor takes text, the
// File menu opens and saves, backups fail. Every sequence ends with a look at
// every chapter file on disk: each one holds its own text, or the bytes it
// had before, and nothing else.

#include "app/application.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "catalog/catalog_commands.h"
#include "catalog/catalog_controller.h"
#include "catalog/catalog_model.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "chapter/chapter_controller.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/sheet_facet.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/dialog_prompter.h"
#include "platform/launcher.h"
#include "platform/scripted_prompter.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>

using namespace yz;

namespace {

// A chapter that is saved with a password in Day() and is not listed in kChapters. Like the
// others, it holds own(kProtected) as text. It sits in 卷二, so renaming that volume moves it too.
const QString kProtected = QStringLiteral("书甲/卷二/第2章.ewd");
// Each chapter file starts out holding its own path (without ".ewd") as text.
const QStringList kChapters{
    QStringLiteral("书甲/卷一/第1章.ewd"),    QStringLiteral("书甲/卷一/第2章.ewd"),
    QStringLiteral("书甲/卷二/第1章.ewd"),    QStringLiteral("书乙/卷一/第1章.ewd"),
    QStringLiteral("书乙/卷一/默认章节.ewd"),
};

// Drops the last four characters, the ".ewd" suffix, so rel must end with it. Example:
// "书甲/卷一/第1章.ewd" gives "书甲/卷一/第1章", the text that file starts with.
QString own(const QString& rel) {
    return rel.chopped(4);
}

// Reads a file through a throwaway editor with its own silent prompter, so no question uses up an
// answer from the Day's script. A file that fails to open yields a marker string that matches no
// expected text, so the comparison fails instead of the test crashing.
QString textOfFile(const QString& path) {
    ScriptedPrompter quiet;
    editor::DocumentEditor reader(&quiet);
    if (!reader.openDocument(path, QString(), false, false))
        return QStringLiteral("<unreadable>");
    return reader.document().current()->toPlainText();
}

// sendEvent delivers the focus event to the widget at once, without moving real keyboard focus.
// The editor's focus-in and focus-out handling therefore runs the same way whether or not a window
// manager is present.
void sendFocus(QWidget* view, QEvent::Type type, Qt::FocusReason reason) {
    QFocusEvent event(type, reason);
    QCoreApplication::sendEvent(view, &event);
}

// The program started in a run directory whose books folder already holds
// two books; every question is answered from a script.
struct Day {
    // Everything the program writes lives under this directory, which QTemporaryDir deletes when
    // the Day is destroyed, so rows never see each other's files.
    QTemporaryDir run;
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    // A fixed time, so anything the program derives from the clock is the same on every run.
    FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(9, 0, 0))};
    // Constructed with false, so the program runs with connectivity reported as absent.
    FixedConnectivity connectivity{false};
    std::unique_ptr<app::Application> app;
    QString books;
    // Filled in the constructor after every chapter has been written. The disk check compares
    // against it for files a sequence leaves alone or moves.
    QMap<QString, QByteArray> original; // relative path -> bytes at start

    // The books are written before the Application exists, so the program starts on a folder that
    // already holds them.
    Day() {
        books = run.filePath(QStringLiteral("砚舟/书籍"));
        ScriptedPrompter quiet;
        editor::DocumentEditor writer(&quiet);
        for (const QString& rel : kChapters) {
            QDir().mkpath(QFileInfo(path(rel)).path());
            writer.document().current()->setPlainText(own(rel));
            writer.saveToPath(path(rel));
        }
        // The password is set only after the loop, because it stays on the writer and would apply
        // to any later save. The plain chapters are saved before that, without one.
        writer.document().current()->setPlainText(own(kProtected));
        writer.setPassword(QStringLiteral("秘密"));
        QDir().mkpath(QFileInfo(path(kProtected)).path());
        writer.saveToPath(path(kProtected));
        // An empty volume with no chapter files, used by the sequence that writes into an absent
        // 默认章节.
        QDir().mkpath(path(QStringLiteral("书乙/卷二")));
        // Reads back from disk every .ewd now present, including the protected one, so original
        // holds the exact bytes each file started with.
        for (const QString& rel : chapterFiles())
            AtomicFile::read(path(rel), &original[rel]);

        app = std::make_unique<app::Application>(
            run.path(), app::AppServices{&prompter, &launcher, &clock, &connectivity});
        app->start();
    }

    QString path(const QString& rel) const { return books + QLatin1Char('/') + rel; }
    editor::DocumentEditor* editor() const { return app->mainWindow()->editor(); }
    QWidget* view() const { return editor()->textView(); }
    chapter::ChapterController* chapter() const { return app->chapter(); }
    catalog::CatalogWindow* catalog() const { return app->catalog()->catalogWindow(); }
    QAction* action(yz::app::Command id) const { return app->mainWindow()->menu()->action(id); }
    QString caption() const { return app->mainWindow()->windowTitle(); }
    // Returns an empty string both when the label is missing and when it is hidden. A test that
    // checks isEmpty() is therefore checking that no save state is shown.
    QString saveState() const {
        auto* field = app->mainWindow()->findChild<QLabel*>(QStringLiteral("保存状态标签"));
        return field && field->isVisible() ? field->text() : QString();
    }

    // Hidden files are included and subfolders searched, so any stray .ewd anywhere under books
    // shows up. The list is sorted so it compares directly with the sorted expected list.
    QStringList chapterFiles() const {
        QStringList found;
        QDirIterator it(books, {QStringLiteral("*.ewd")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(books).relativeFilePath(it.next());
        found.sort();
        return found;
    }

    void showCatalog() const { action(yz::app::Command::ShowCatalog)->trigger(); }
    // Walks every model index and compares absolute paths. Returns -1 when no item has that path,
    // for example after it was renamed or deleted.
    int item(const QString& rel) const {
        catalog::CatalogModel& model = catalog()->model();
        for (int k = 0; k < model.itemCount(); ++k)
            if (catalog()->commands().pathOf(k) == path(rel))
                return k;
        return -1;
    }
    // A click on an item of the catalog: the editor loses the focus first.
    void select(const QString& rel) const {
        leaveText();
        if (!catalog() || !catalog()->isVisible())
            showCatalog();
        const int k = item(rel);
        QVERIFY2(k >= 0, qPrintable(rel));
        // The item is made current through the model, not by clicking in the tree, so the
        // selection follows the same path for every kind of item.
        catalog()->model().setCurrentItem(k);
    }
    void press(const char* button) const {
        leaveText();
        QTest::mouseClick(catalog()->findChild<QAbstractButton*>(QString::fromUtf8(button)), Qt::LeftButton);
    }
    // Renames whatever item is current, so a select() must come first.
    void renameTo(const QString& name) const {
        catalog()->findChild<QLineEdit*>(QStringLiteral("名称编辑框"))->setText(name);
        press("确认修改按钮");
    }
    void leaveText() const { sendFocus(view(), QEvent::FocusOut, Qt::ActiveWindowFocusReason); }
    // A click into the text: the focus comes back, the click lands.
    void clickText() const {
        sendFocus(view(), QEvent::FocusIn, Qt::MouseFocusReason);
        QTest::mouseClick(qobject_cast<QAbstractScrollArea*>(view())->viewport(), Qt::LeftButton, {},
                          QPoint(5, 5));
        QTextCursor end = editor()->textCursor();
        end.movePosition(QTextCursor::End);
        editor()->setTextCursor(end);
    }
    // The expected texts rely on the inserted text landing after the cursor that clickText left at
    // the end.
    void type(const QString& text) const { editor()->insertText(2, QString(), text); }
    // The author picks a chapter and writes in it.
    void writeIn(const QString& rel, const QString& text) const {
        select(rel);
        clickText();
        type(text);
    }
    // Goes through the system clipboard, so the editor's paste path runs instead of a direct
    // insert.
    void paste(const QString& text) const {
        QApplication::clipboard()->setText(text);
        editor()->paste();
    }
    // "打开" of a document outside the books folder, holding "别的文档".
    void openOther() {
        const QString other = run.filePath(QStringLiteral("别的.ewd"));
        ScriptedPrompter quiet;
        editor::DocumentEditor writer(&quiet);
        writer.document().current()->setPlainText(QStringLiteral("别的文档"));
        QVERIFY(writer.saveToPath(other));
        prompter.queueFile(other);
        action(yz::app::Command::Open)->trigger();
    }
    // Removes the whole backup folder so later backup copies fail. The QVERIFY records a failure
    // if the folder could not be removed.
    void breakBackups() const {
        QVERIFY(QDir(run.filePath(QStringLiteral("砚舟/备份"))).removeRecursively());
    }
    // Unlike textOfFile, this takes a path relative to books and reads the current sheet through
    // the sheet facet.
    QString textOf(const QString& rel) const {
        ScriptedPrompter quiet;
        editor::DocumentEditor reader(&quiet);
        if (!reader.openDocument(path(rel), QString(), false, false))
            return QStringLiteral("<unreadable>");
        return reader.sheetFacet()->currentSheetText();
    }
};

// What a sequence leaves on disk, for the files it changes; every other
// chapter file keeps its bytes. A value is the text the file holds, "-" for
// a file that is gone, "=REL" for the bytes REL had at start (moved), "0" for
// an empty file.
using Expected = QMap<QString, QString>;

// name becomes the data-row tag, and expected is read by the disk check in
// everyChapterKeepsItsOwnText.
struct Sequence {
    const char* name;
    std::function<void(Day&)> steps;
    Expected expected;
};

// Single distinct characters, so a concatenation such as own(ch1)+A+B also shows the order in
// which the pieces arrived.
const QString A = QStringLiteral("甲");
const QString B = QStringLiteral("乙");
const QString C = QStringLiteral("丙");

// Built anew on each call. The data function and the test function both call it and match rows by
// index, so the order of the list must stay the same between the two calls.
QList<Sequence> sequences() {
    const QString ch1 = QStringLiteral("书甲/卷一/第1章.ewd");
    const QString ch2 = QStringLiteral("书甲/卷一/第2章.ewd");
    const QString v2ch1 = QStringLiteral("书甲/卷二/第1章.ewd");
    return {
        {"pasted, switched away at once and back",
         [=](Day& d) {
             d.select(ch2);
             d.clickText();
             d.paste(QStringLiteral("贴上的句子。"));
             d.select(ch1); // the capsule copy clears the modified flag first
             d.select(ch2);
             QCOMPARE(d.editor()->sheetFacet()->currentSheetText(),
                      own(ch2) + QStringLiteral("贴上的句子。"));
         },
         {{ch2, own(ch2) + QStringLiteral("贴上的句子。")}}},

        {"Ctrl+S after a refresh",
         [=](Day& d) {
             d.writeIn(ch1, A);
             d.clickText();
             d.type(B);
             // Saving right after a second click and more typing must clear the modified flag and
             // leave both pieces in the file.
             d.action(yz::app::Command::Save)->trigger();
             QVERIFY(!d.editor()->isModified());
         },
         {{ch1, own(ch1) + A + B}}},

        {"是 in the close prompt",
         [=](Day& d) {
             d.writeIn(ch1, A);
             d.clickText();
             d.type(B);
             // Queued before the close, because the unsaved-changes question is answered from the
             // script. close() returning true means the window accepted closing.
             d.prompter.queueAnswer(Answer::Yes);
             QVERIFY(d.app->mainWindow()->close());
         },
         {{ch1, own(ch1) + A + B}}},

        {"catalog closed and shown again",
         [=](Day& d) {
             d.writeIn(ch1, A);
             d.catalog()->close();
             // Flushes deferred deletes so the closed catalog window is really gone, and catalog()
             // is then expected to return null.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             QVERIFY(!d.catalog());
             d.clickText();
             d.type(B);
             d.clickText();
             d.showCatalog();
             auto* tree = d.catalog()->findChild<QTreeView*>(QStringLiteral("树型框1"));
             // Two focus-ins with different reasons reach the fresh tree. Neither may make an item
             // current, which the next two checks confirm.
             sendFocus(tree, QEvent::FocusIn, Qt::TabFocusReason);
             sendFocus(tree, QEvent::FocusIn, Qt::ActiveWindowFocusReason);
             QCOMPARE(d.catalog()->model().currentItem(), -1);
             QVERIFY(!tree->currentIndex().isValid());
             d.press("删除按钮"); // nothing selected: nothing goes
             d.clickText();
             d.type(C);
             d.clickText();
             QVERIFY(d.caption().contains(QStringLiteral("当前书：书甲")));
         },
         {{ch1, own(ch1) + A + B + C}}},

        {"加章 with the volume selected, then back into the text",
         [=](Day& d) {
             d.writeIn(ch1, A);
             d.select(QStringLiteral("书甲/卷一"));
             // The new chapter is created empty next to the others, hence "0" for 第3章.ewd in the
             // expected map.
             d.press("加章按钮");
             d.clickText();
             d.type(B);
             d.clickText();
             QVERIFY(d.caption().contains(QStringLiteral("当前章节：第1章")));
         },
         {{ch1, own(ch1) + A + B}, {QStringLiteral("书甲/卷一/第3章.ewd"), QStringLiteral("0")}}},

        {"capsule copy failed, then a volume renamed and its chapter selected",
         [=](Day& d) {
             d.writeIn(ch1, A);
             // With the backup folder gone, the rename below must still move 卷二's two files with
             // their bytes unchanged, and A must still reach ch1.
             d.breakBackups();
             d.leaveText();
             d.select(QStringLiteral("书甲/卷二"));
             d.renameTo(QStringLiteral("卷三"));
             d.select(QStringLiteral("书甲/卷三/第1章.ewd"));
         },
         {{ch1, own(ch1) + A},
          {v2ch1, QStringLiteral("-")},
          {kProtected, QStringLiteral("-")},
          {QStringLiteral("书甲/卷三/第1章.ewd"), QStringLiteral("=") + v2ch1},
          {QStringLiteral("书甲/卷三/第2章.ewd"), QStringLiteral("=") + kProtected}}},

        {"打开 another document, then a click into it",
         [=](Day& d) {
             d.writeIn(ch1, A);
             d.clickText();
             d.openOther();
             QCOMPARE(d.editor()->sheetFacet()->currentSheetText(), QStringLiteral("别的文档"));
             d.clickText();
             d.type(B);
             d.clickText();
             // The document belongs to the file it was opened from.
             QVERIFY(d.saveState().isEmpty());
             // The typed text goes into the opened file itself, not into any chapter.
             QCOMPARE(textOfFile(d.run.filePath(QStringLiteral("别的.ewd"))), QStringLiteral("别的文档") + B);
         },
         {{ch1, own(ch1) + A}}},

        {"手动保存 failing twice",
         [=](Day& d) {
             d.writeIn(ch1, A);
             d.breakBackups();
             d.action(yz::app::Command::ManualSave)->trigger();
             d.action(yz::app::Command::ManualSave)->trigger();
             // Each failed manual save shows exactly one message, so two triggers give two texts.
             const QStringList answers = d.prompter.messageTexts();
             QCOMPARE(answers.size(), 2);
             for (const QString& text : answers)
                 QVERIFY(text.startsWith(QStringLiteral("手动保存失败")));
             d.clickText();
             QVERIFY(d.saveState().startsWith(QStringLiteral("保存失败：")));
         },
         {{ch1, own(ch1) + A}}},

        {"the chapter being written renamed",
         [=](Day& d) {
             d.writeIn(ch1, A);
             d.renameTo(QStringLiteral("楔子"));
             d.clickText();
             d.type(B);
             d.clickText();
             QVERIFY(d.caption().contains(QStringLiteral("当前章节：楔子")));
         },
         {{ch1, QStringLiteral("-")}, {QStringLiteral("书甲/卷一/楔子.ewd"), own(ch1) + A + B}}},

        {"a sibling volume renamed",
         [=](Day& d) {
             d.writeIn(ch1, A);
             d.select(QStringLiteral("书甲/卷二"));
             d.renameTo(QStringLiteral("卷三"));
             d.clickText();
             d.type(B);
             d.clickText();
             QVERIFY(d.caption().contains(QStringLiteral("当前卷：卷一")));
         },
         {{ch1, own(ch1) + A + B},
          {v2ch1, QStringLiteral("-")},
          {kProtected, QStringLiteral("-")},
          {QStringLiteral("书甲/卷三/第1章.ewd"), QStringLiteral("=") + v2ch1},
          {QStringLiteral("书甲/卷三/第2章.ewd"), QStringLiteral("=") + kProtected}}},

        {"the volume holding it moved down",
         [=](Day& d) {
             d.writeIn(ch1, A);
             d.select(QStringLiteral("书甲/卷一"));
             d.press("下移按钮");
             d.clickText();
             d.type(B);
             d.clickText();
         },
         {{ch1, own(ch1) + A + B}}},

        {"the chapter being written deleted",
         [=](Day& d) {
             d.writeIn(ch2, A);
             d.clickText();
             d.prompter.queueAnswer(Answer::Yes);
             d.press("删除按钮");
             // The last request shown is the delete confirmation that the queued Yes answered.
             const MessageRequest asked = d.prompter.shown().last().message;
             QVERIFY(asked.text.startsWith(QStringLiteral("确定删除")));
             // The confirmation must default to No, so pressing Enter alone keeps the chapter.
             QCOMPARE(asked.defaultButton, std::optional<Answer>(Answer::No));
             QCOMPARE(d.catalog()->model().currentItem(), -1);
             d.clickText();
             d.type(B);
             d.clickText();
             QVERIFY(d.saveState().contains(QStringLiteral("已在目录中删除")));
         },
         {{ch2, QStringLiteral("-")}}},

        {"the chapter being written deleted, then 打开 another document",
         [=](Day& d) {
             d.writeIn(ch2, A);
             d.clickText();
             d.prompter.queueAnswer(Answer::Yes);
             d.press("删除按钮");
             d.openOther();
             d.clickText();
             d.type(B);
             d.clickText();
         },
         {{ch2, QStringLiteral("-")}}},

        {"a fresh document, a protected chapter not opened and then deleted",
         [=](Day& d) {
             d.clickText();
             d.type(A);
             // A nullopt input stands for the password prompt being cancelled.
             d.prompter.queueInput(std::nullopt);
             d.select(kProtected);
             d.clickText();
             d.prompter.queueAnswer(Answer::Yes);
             d.press("删除按钮");
             d.clickText();
             d.type(B);
             d.clickText();
         },
         {{kProtected, QStringLiteral("-")}}},

        {"switching away while the text can be written nowhere",
         [=](Day& d) {
             d.writeIn(ch1, A);
             // The chapter file cannot be replaced (a folder took its name)
             // and the backup folder is gone.
             QVERIFY(QFile::remove(d.path(ch1)));
             // A folder now has the chapter file's name, so the file cannot be replaced there.
             QVERIFY(QDir().mkpath(d.path(ch1)));
             d.breakBackups();
             d.select(ch2);
             QCOMPARE(d.editor()->sheetFacet()->currentSheetText(), own(ch1) + A);
             // The editor keeps the unsaved text and tells the author the new chapter is not
             // opened for now.
             QVERIFY(d.prompter.messageTexts().last().contains(QStringLiteral("暂不打开")));
             d.openOther();
             QCOMPARE(d.editor()->sheetFacet()->currentSheetText(), own(ch1) + A);
             d.clickText();
             QVERIFY(d.caption().contains(QStringLiteral("当前章节：第1章")));
             QVERIFY(d.saveState().contains(QStringLiteral("章节文件")));
         },
         {{ch1, QStringLiteral("-")}}},

        {"a protected chapter selected, password cancelled",
         [=](Day& d) {
             d.writeIn(ch1, A);
             d.prompter.queueInput(std::nullopt);
             d.select(kProtected);
             // The prompt raised for the protected chapter must be a password input.
             QVERIFY(d.prompter.shown().last().input.password);
             d.clickText();
             d.type(B);
             d.clickText();
             QVERIFY(d.caption().contains(QStringLiteral("当前卷：卷一    当前章节：第1章")));
         },
         {{ch1, own(ch1) + A + B}}},

        {"a protected chapter selected, wrong password",
         [=](Day& d) {
             d.writeIn(ch1, A);
             // A wrong password. The expected map shows that B, typed afterwards, still lands in
             // ch1 and that the protected file keeps its bytes.
             d.prompter.queueInput(QStringLiteral("不对"));
             d.writeIn(kProtected, B);
             d.clickText();
         },
         {{ch1, own(ch1) + A + B}}},

        {"a book selected, then a chapter of another book",
         [=](Day& d) {
             d.writeIn(ch1, A);
             d.select(QStringLiteral("书乙"));
             d.clickText();
             d.type(B);
             d.clickText();
             QVERIFY(d.caption().contains(QStringLiteral("当前书：书甲")));
             // A chapter of the other book selected last, after the typed text was left in ch1.
             d.select(QStringLiteral("书乙/卷一/第1章.ewd"));
         },
         {{ch1, own(ch1) + A + B}}},

        {"a fresh start written into an absent 默认章节",
         [=](Day& d) {
             d.clickText();
             d.type(A);
             // A volume with no chapter files. The expected map shows that the typed text ends up
             // in a new 默认章节.ewd there.
             d.select(QStringLiteral("书乙/卷二"));
             d.clickText();
             d.type(B);
             d.clickText();
             d.select(ch1);
         },
         {{QStringLiteral("书乙/卷二/默认章节.ewd"), A + B}}},

        {"a fresh start never written over a present 默认章节",
         [=](Day& d) {
             d.clickText();
             d.type(A);
             d.select(QStringLiteral("书乙/卷一"));
             d.clickText();
             d.type(B);
             d.clickText();
             // Text of no chapter is kept in a draft of its own.
             const QStringList drafts = QDir(d.run.filePath(QStringLiteral("砚舟/草稿")))
                                            .entryList({QStringLiteral("*.ewd")}, QDir::Files);
             QCOMPARE(drafts.size(), 1);
             d.select(ch1);
             QCOMPARE(textOfFile(d.run.filePath(QStringLiteral("砚舟/草稿/")) + drafts.first()), A + B);
         },
         {}},
    };
}

} // namespace

// Runs every scripted sequence on a fresh Day and checks the disk afterwards. A separate test
// checks where message boxes appear.
class TestTextNeverLost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // XDG_DATA_HOME is pointed at a private directory that has the freedesktop trash layout, so
    // deleted chapters land there. The directory is static so it outlives this function for the
    // whole run.
    void initTestCase() {
        // Deleted entries go to a trash of the test's own.
        static QTemporaryDir dataHome;
        QDir().mkpath(dataHome.filePath(QStringLiteral("Trash/files")));
        QDir().mkpath(dataHome.filePath(QStringLiteral("Trash/info")));
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    }

    // Each row carries only its index into sequences().
    void everyChapterKeepsItsOwnText_data() {
        QTest::addColumn<int>("row");
        const QList<Sequence> all = sequences();
        for (int k = 0; k < all.size(); ++k)
            QTest::newRow(all[k].name) << k;
    }
    void everyChapterKeepsItsOwnText() {
        QFETCH(int, row);
        // A new Day per row, so every sequence starts from the same untouched books folder.
        const Sequence sequence = sequences().at(row);
        Day day;
        sequence.steps(day);
        // If a step already failed, the disk check is skipped, because its messages would only
        // hide the first failure.
        if (QTest::currentTestFailed())
            return;

        // Starts from the original files the sequence does not mention, then adds every expected
        // key whose value is not "-". Example: for "a sibling volume renamed", v2ch1 and
        // kProtected drop out, and the two 卷三 files come in.
        QStringList expectedFiles;
        for (const QString& rel : day.original.keys())
            if (!sequence.expected.contains(rel))
                expectedFiles << rel;
        for (auto it = sequence.expected.cbegin(); it != sequence.expected.cend(); ++it)
            if (it.value() != QLatin1String("-"))
                expectedFiles << it.key();
        expectedFiles.sort();
        // An exact list comparison, so any extra .ewd file, including a hidden one, fails the row.
        QCOMPARE(day.chapterFiles(), expectedFiles);

        for (const QString& rel : std::as_const(expectedFiles)) {
            QByteArray bytes;
            QVERIFY(AtomicFile::read(day.path(rel), &bytes));
            // A file not in the expected map defaults to "=rel", meaning it must keep its own
            // starting bytes.
            const QString want = sequence.expected.value(rel, QStringLiteral("=") + rel);
            // "0" requires an empty file. "=REL" requires the exact bytes REL had at start.
            // Anything else is compared as text read through an editor.
            if (want == QLatin1String("0"))
                QVERIFY2(bytes.isEmpty(), qPrintable(rel));
            else if (want.startsWith(QLatin1Char('=')))
                QVERIFY2(bytes == day.original.value(want.mid(1)), qPrintable(rel));
            else
                QCOMPARE(day.textOf(rel), want);
        }
    }

    // A box raised while the catalog window (which stays on top) covers the
    // page must come up above it, with the keyboard, or the author sees a
    // program that ignores every click.
    void aMessageBoxOverTheCatalogIsTheActiveWindow() {
        // A fresh Day, with its catalog shown and made the active window before any box appears.
        Day day;
        day.showCatalog();
        QApplication::setActiveWindow(day.catalog());
        QVERIFY(QTest::qWaitForWindowActive(day.catalog()));
        DialogPrompter prompter(day.app->mainWindow());
        QWidget* box = nullptr;
        bool boxActive = false;
        QWidget* owner = nullptr;
        bool onTop = false;
        // A zero-delay timer runs inside the modal loop that inform() starts. It waits up to 2000
        // ms, in 50 ms steps, for the box to become active, records what it sees, and then closes
        // the box through a queued call so inform() can return.
        QTimer::singleShot(0, [&] {
            box = QApplication::activeModalWidget();
            if (!box)
                return;
            for (int waited = 0; waited < 2000 && QApplication::activeWindow() != box; waited += 50)
                QTest::qWait(50);
            boxActive = QApplication::activeWindow() == box;
            owner = box->parentWidget();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            QTimer::singleShot(0, box, &QWidget::close);
        });
        // Nothing must hang if the box never came: close whatever is modal.
        QTimer::singleShot(3000, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        // Blocks until the box is closed, so the values checked below are the ones the timer
        // recorded.
        prompter.inform(QStringLiteral("“第1章”已经存在，请换一个名称！"));
        QVERIFY(box);
        QVERIFY(boxActive);
        QVERIFY(onTop);
        // The box must be owned by the catalog window, not by the main window that the prompter
        // was created with.
        QCOMPARE(owner, day.catalog());
    }
};

// Generates main(), which creates the application object and runs every private slot of the class
// as a test.
QTEST_MAIN(TestTextNeverLost)
#include "test_text_never_lost.moc"
