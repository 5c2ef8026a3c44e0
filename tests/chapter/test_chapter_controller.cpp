#include "fake_catalog.h"

#include "chapter/chapter_controller.h"
#include "chapter/word_counter.h"

#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/ewd/ewd_codec.h"
#include "editor/page_facet.h"
#include "editor/sheet_facet.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/data_dir.h"
#include "platform/scripted_prompter.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

using namespace yz;
using namespace yz::chapter;

namespace {

QByteArray fileBytes(const QString& path) {
    QByteArray bytes;
    AtomicFile::read(path, &bytes);
    return bytes;
}

void sendFocus(QWidget* view, QEvent::Type type, Qt::FocusReason reason = Qt::ActiveWindowFocusReason) {
    QFocusEvent event(type, reason);
    QCoreApplication::sendEvent(view, &event);
}

// A prompter whose message box takes the focus from the editor while it is
// shown and gives it back afterwards, as a real modal box does.
class FocusTakingPrompter : public ScriptedPrompter {
public:
    QWidget* view = nullptr;
    Answer message(const MessageRequest& request) override {
        sendFocus(view, QEvent::FocusOut);
        QCoreApplication::postEvent(view, new QFocusEvent(QEvent::FocusIn, Qt::ActiveWindowFocusReason));
        return ScriptedPrompter::message(request);
    }
};

// A run directory with the data folder as start-up leaves it, an editor, a
// catalog and the controller under test.
struct Bench {
    QTemporaryDir tmp;
    DataDir dir{tmp.path()};
    FocusTakingPrompter prompter;
    FixedClock clock{QDateTime(QDate(2019, 5, 1), QTime(21, 30, 0))};
    editor::DocumentEditor editor{&prompter};
    FakeCatalog catalog;
    ChapterController controller{dir, &editor, &prompter, &clock};
    QStringList captions;
    QStringList states; // every text of the save-state field, in order

    Bench() {
        QDir().mkpath(dir.books());
        QDir().mkpath(dir.backups());
        prompter.view = view();
        controller.setCatalog(&catalog);
        controller.setCaptionSink([this](const QString& caption) { captions << caption; });
        QObject::connect(&controller, &ChapterController::saveStateChanged,
                         [this](const QString& text) { states << text; });
    }

    QWidget* view() const { return editor.textView(); }
    QString backup(const QString& name) const { return DataDir::join(dir.backups(), name); }
    QString books(const QString& relative) const { return DataDir::join(dir.books(), relative); }
    void setText(const QString& text) { editor.document().current()->setPlainText(text); }
    // What the catalog does when a chapter item is selected: the document goes
    // into its own chapter first, then the editor opens the chapter.
    bool open(int item) {
        controller.beforeChapterSwitch();
        catalog.select(item);
        const QString path = books(catalog.itemText(catalog.parentIndex(catalog.parentIndex(item))) +
                                   QLatin1Char('/') + catalog.itemText(catalog.parentIndex(item)) +
                                   QLatin1Char('/') + catalog.itemText(item) + QStringLiteral(".ewd"));
        const bool opened = editor.openDocument(path, QString(), false, false);
        controller.chapterOpenFinished(path, opened);
        return opened;
    }
    // The kinds the save-state field names as failing now.
    QStringList failingKinds() const {
        const QString state = controller.saveStateText();
        if (!state.startsWith(QStringLiteral("保存失败：")))
            return {};
        QStringList kinds = state.section(QStringLiteral(" — "), 0, 0)
                                .mid(QStringLiteral("保存失败：").size())
                                .split(QStringLiteral("、"));
        kinds.sort();
        return kinds;
    }
    // A real click lands on the viewport of the editor's scrolling view.
    void click() {
        QTest::mouseClick(qobject_cast<QAbstractScrollArea*>(view())->viewport(), Qt::LeftButton);
    }

    // 默认小说1 / 默认卷1 / 第1章 on disk and in the catalog; returns the chapter's index.
    int addChapter(const QString& book, const QString& volume, const QString& chapter) {
        QDir().mkpath(books(book + QLatin1Char('/') + volume));
        AtomicFile::createEmptyIfMissing(
            books(book + QLatin1Char('/') + volume + QLatin1Char('/') + chapter + QStringLiteral(".ewd")));
        int bookItem = -1;
        for (int i = 0; bookItem < 0 && !catalog.itemText(i).isEmpty(); ++i)
            if (catalog.depth(i) == 1 && catalog.itemText(i) == book)
                bookItem = i;
        if (bookItem < 0)
            bookItem = catalog.add(-1, book);
        return catalog.add(catalog.add(bookItem, volume), chapter);
    }
};

} // namespace

class TestChapterController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstClickInAnEmptyRunDirectory() {
        Bench b;
        QCOMPARE(b.controller.findChild<QTimer*>(QStringLiteral("时钟2")), b.controller.statusTimer());
        QCOMPARE(b.controller.statusTimer()->interval(), 10000);
        QVERIFY(b.controller.statusTimer()->isActive());
        QCOMPARE(b.controller.findChild<QTimer*>(QStringLiteral("时钟1"))->interval(), 30000);

        b.click();
        QCOMPARE(b.captions.last(),
                 QStringLiteral("砚舟 V1.0 免费版  当前书：  今日字数：0  当前卷：    当前章节：  字数：0"));
        QVERIFY(QFileInfo(b.backup(QStringLiteral("-自动备份.ewd"))).size() > 0);
        QCOMPARE(QDir(b.dir.books()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(b.editor.sheetFacet()->currentSheetName(), QStringLiteral("统计字数：0"));
        QCOMPARE(b.editor.pageFacet()->headerText(), QStringLiteral("当前书：  当前卷：  当前章：  字数：0"));
        QCOMPARE(b.editor.pageFacet()->footerText(), b.editor.pageFacet()->headerText());
        QCOMPARE(QFileInfo(b.dir.tallyFile()).size(), qint64(0));
        QCOMPARE(b.editor.documentPath(), b.backup(QStringLiteral("-自动备份.ewd")));
        QVERIFY(!b.editor.isModified());

        // Pasted text is counted at the next click: six double-byte characters,
        // then the line end keeps the step 2 and skips the 'H'.
        b.setText(QStringLiteral("你好，世界。\nHello"));
        b.click();
        QCOMPARE(b.controller.chapterCount(), qint64(10));
        QVERIFY(b.captions.last().endsWith(QStringLiteral("今日字数：10  当前卷：    当前章节：  字数：10")));
        QCOMPARE(b.editor.sheetFacet()->currentSheetName(), QStringLiteral("统计字数：10"));
        QVERIFY(b.controller.saveStateText().isEmpty());
        QVERIFY(b.prompter.shown().isEmpty());

        // A tick of the status timer refreshes too.
        b.setText(QStringLiteral("一二三"));
        QMetaObject::invokeMethod(b.controller.statusTimer(), "timeout");
        QCOMPARE(b.controller.chapterCount(), qint64(3));
    }

    void refreshWithAChapterSelected() {
        Bench b;
        QVERIFY(AtomicFile::write(b.dir.tallyFile(), "1000"));
        QVERIFY(b.open(
            b.addChapter(QStringLiteral("默认小说1"), QStringLiteral("默认卷1"), QStringLiteral("第1章"))));
        b.setText(QStringLiteral("第1章 开端"));
        b.controller.refresh();

        QCOMPARE(b.controller.chapterCount(), qint64(5));
        QCOMPARE(b.captions.last(), QStringLiteral("砚舟 V1.0 免费版  当前书：默认小说1  今日字数：1005  "
                                                   "当前卷：默认卷1    当前章节：第1章  字数：5"));
        QCOMPARE(b.editor.pageFacet()->headerText(),
                 QStringLiteral("当前书：默认小说1  当前卷：默认卷1  当前章：第1章  字数：5"));
        const QString chapterFile = b.books(QStringLiteral("默认小说1/默认卷1/第1章.ewd"));
        QVERIFY(QFileInfo(chapterFile).size() > 0);
        QVERIFY(QFileInfo::exists(b.backup(QStringLiteral("第1章-自动备份.ewd"))));
        QCOMPARE(b.editor.documentPath(), b.backup(QStringLiteral("第1章-自动备份.ewd")));

        // The chapter file holds the document.
        editor::DocumentEditor reader(&b.prompter);
        QVERIFY(reader.openDocument(chapterFile, QString(), false, false));
        QCOMPARE(reader.sheetFacet()->currentSheetText(), QStringLiteral("第1章 开端"));

        // Closing writes the tally, then the closing capsule copy; after that
        // nothing reacts any more.
        b.controller.shutdown();
        QCOMPARE(fileBytes(b.dir.tallyFile()), QByteArray("1005"));
        QVERIFY(QFileInfo::exists(b.backup(QStringLiteral("第1章-胶囊备份1.ewd"))));
        QVERIFY(!b.controller.statusTimer()->isActive());
        QVERIFY(!b.controller.backupTimer()->isActive());
        b.click();
        QVERIFY(!QFileInfo::exists(b.backup(QStringLiteral("第1章-胶囊备份.ewd"))));
    }

    void aChapterThatDidNotOpenIsNeverWrittenOver() {
        Bench b;
        QVERIFY(b.open(b.addChapter(QStringLiteral("书"), QStringLiteral("卷"), QStringLiteral("第1章"))));
        b.setText(QStringLiteral("第一章的字"));
        b.controller.refresh();
        // 第2章 is protected: opening it without a password fails, and the
        // editor keeps 第1章's text.
        const int second = b.addChapter(QStringLiteral("书"), QStringLiteral("卷"), QStringLiteral("第2章"));
        const QString protectedFile = b.books(QStringLiteral("书/卷/第2章.ewd"));
        const QByteArray locked = editor::EwdCodec::write(editor::EwdContent{}, QStringLiteral("秘密"));
        QVERIFY(AtomicFile::write(protectedFile, locked));
        QVERIFY(!b.open(second));

        // The document stays 第1章's: the working chapter and its saves too.
        b.setText(QStringLiteral("第一章又写"));
        b.controller.refresh();
        b.controller.refresh();
        QCOMPARE(fileBytes(protectedFile), locked);
        QVERIFY(b.captions.last().contains(QStringLiteral("当前章节：第1章")));
        QVERIFY(b.controller.saveStateText().isEmpty());
        const QString first = b.books(QStringLiteral("书/卷/第1章.ewd"));
        {
            editor::DocumentEditor reader(&b.prompter);
            QVERIFY(reader.openDocument(first, QString(), false, false));
            QCOMPARE(reader.sheetFacet()->currentSheetText(), QStringLiteral("第一章又写"));
        }

        // 第1章 opened again: saves go on there.
        QVERIFY(b.open(2));
        b.setText(QStringLiteral("第一章改过"));
        b.controller.refresh();
        editor::DocumentEditor reader(&b.prompter);
        QVERIFY(reader.openDocument(first, QString(), false, false));
        QCOMPARE(reader.sheetFacet()->currentSheetText(), QStringLiteral("第一章改过"));
    }

    void shutdownWithoutRefreshKeepsTheTally() {
        Bench b;
        QVERIFY(AtomicFile::write(b.dir.tallyFile(), "777"));
        b.controller.shutdown();
        QCOMPARE(fileBytes(b.dir.tallyFile()), QByteArray("777"));
        QVERIFY(QFileInfo::exists(b.backup(QStringLiteral("-胶囊备份1.ewd"))));
    }

    void enterFocusAndRename() {
        Bench b;
        const int chapter = b.addChapter(QStringLiteral("书"), QStringLiteral("卷"), QStringLiteral("第1章"));
        QVERIFY(b.open(chapter));
        // The chapter's document names its copies from the moment it opens:
        // the first Enter copy (before any refresh) as well as the second.
        QTest::keyClick(b.view(), Qt::Key_Return);
        QVERIFY(QFileInfo::exists(b.backup(QStringLiteral("第1章-回车备份1.ewd"))));
        QVERIFY(QFileInfo::exists(b.backup(QStringLiteral("第1章-回车备份2.ewd"))));
        QVERIFY(QFileInfo::exists(b.backup(QStringLiteral("第1章-自动备份.ewd"))));
        QTest::keyClick(b.view(), Qt::Key_Enter);
        QTest::keyClick(b.view(), Qt::Key_A);
        QCOMPARE(QDir(b.dir.backups()).entryList(QDir::Files).size(), 3);

        sendFocus(b.view(), QEvent::FocusOut);
        QVERIFY(QFileInfo::exists(b.backup(QStringLiteral("第1章-胶囊备份.ewd"))));
        QVERIFY(!b.controller.statusTimer()->isActive());
        // A menu opening is no focus change.
        sendFocus(b.view(), QEvent::FocusIn, Qt::PopupFocusReason);
        QVERIFY(!b.controller.statusTimer()->isActive());
        sendFocus(b.view(), QEvent::FocusIn);
        QVERIFY(b.controller.statusTimer()->isActive());

        // The catalog renames the chapter: its file first, then the item.
        QVERIFY(QFile::rename(b.books(QStringLiteral("书/卷/第1章.ewd")),
                              b.books(QStringLiteral("书/卷/楔子.ewd"))));
        b.controller.entryRenamed(b.books(QStringLiteral("书/卷/第1章.ewd")),
                                  b.books(QStringLiteral("书/卷/楔子.ewd")));
        b.controller.onItemRenamed(3, QStringLiteral("楔子"));
        QCOMPARE(b.controller.workingChapter().chapter(), QStringLiteral("楔子"));
        b.catalog.setLoaded(false); // the catalog window closed: nothing selected
        b.controller.refresh();
        QVERIFY(QFileInfo::exists(b.backup(QStringLiteral("楔子-自动备份.ewd"))));
        QVERIFY(QFileInfo::exists(b.books(QStringLiteral("书/卷/楔子.ewd"))));
        b.controller.setCatalog(nullptr);
        b.controller.refresh();
        QCOMPARE(b.controller.workingChapter().book(), QStringLiteral("书"));
    }

    void timedSavingStates() {
        Bench b;
        QAction on(QStringLiteral("定时保存"));
        QAction off(QStringLiteral("结束定时"));
        on.setCheckable(true);
        off.setCheckable(true);
        b.controller.setTimedSavingActions(&on, &off);
        b.catalog.select(b.addChapter(QStringLiteral("书"), QStringLiteral("卷"), QStringLiteral("楔子")));
        b.controller.refresh();
        QTimer* timer = b.controller.backupTimer();
        const auto timedCopies = [&b] {
            return QDir(b.dir.backups()).entryList({QStringLiteral("*-定时备份.ewd")}, QDir::Files);
        };

        // Off at start: ticks write nothing.
        QMetaObject::invokeMethod(timer, "timeout");
        QVERIFY(timedCopies().isEmpty());

        b.controller.startTimedSaving();
        QVERIFY(on.isChecked() && !off.isChecked());
        QCOMPARE(timedCopies(), QStringList{QStringLiteral("2019年5月1日21时30分楔子-定时备份.ewd")});
        QCOMPARE(timer->interval(), 300000);
        QVERIFY(timer->isActive());
        b.clock.set(QDateTime(QDate(2019, 5, 2), QTime(0, 0, 0)));
        QMetaObject::invokeMethod(timer, "timeout");
        QVERIFY(timedCopies().contains(QStringLiteral("2019年5月2日楔子-定时备份.ewd")));

        b.controller.stopTimedSaving();
        QVERIFY(!on.isChecked() && off.isChecked());
        QVERIFY(!timer->isActive());
        b.clock.set(QDateTime(QDate(2019, 5, 2), QTime(0, 5, 0)));
        QMetaObject::invokeMethod(timer, "timeout");
        QCOMPARE(timedCopies().size(), 2);

        b.controller.startTimedSaving();
        QVERIFY(timer->isActive());
        b.controller.manualSave();
        QVERIFY(!on.isChecked() && !off.isChecked());
        QVERIFY(QFileInfo::exists(b.backup(QStringLiteral("楔子-手动备份.ewd"))));
        QCOMPARE(b.prompter.messageTexts(), QStringList{QStringLiteral("手动保存成功！")});
        QCOMPARE(b.prompter.shown().last().message.caption, QStringLiteral("信息："));
        // The timer keeps running, but its ticks do nothing now.
        QVERIFY(timer->isActive());
        b.clock.set(QDateTime(QDate(2019, 5, 2), QTime(0, 10, 0)));
        QMetaObject::invokeMethod(timer, "timeout");
        QCOMPARE(timedCopies().size(), 3);
    }

    // A book selected after a chapter of another book must not have that
    // book's chapter of the same names overwritten.
    void bookSelectionNeverOverwritesAnotherBooksChapter() {
        Bench b;
        const int chapterA =
            b.addChapter(QStringLiteral("甲书"), QStringLiteral("卷一"), QStringLiteral("第1章"));
        const int chapterB =
            b.addChapter(QStringLiteral("乙书"), QStringLiteral("卷一"), QStringLiteral("第1章"));
        const QString fileB = b.books(QStringLiteral("乙书/卷一/第1章.ewd"));
        QVERIFY(AtomicFile::write(fileB, "book B's own chapter"));

        // Text typed while 甲书's chapter is selected but not opened is no
        // chapter's: it is kept in a draft, and names no chapter.
        b.catalog.select(chapterA);
        b.setText(QStringLiteral("甲书的正文"));
        b.controller.refresh();
        b.catalog.select(b.catalog.parentIndex(b.catalog.parentIndex(chapterB)));
        b.controller.refresh();
        b.controller.refresh();
        QCOMPARE(b.controller.workingChapter().chapter(), QString());
        QCOMPARE(fileBytes(fileB), QByteArray("book B's own chapter"));
        QVERIFY(b.prompter.shown().isEmpty()); // 乙书 has a volume
        QCOMPARE(QDir(b.dir.drafts()).entryList(QDir::Files).size(), 1);
        // The automatic backup goes on meanwhile.
        QVERIFY(QFileInfo::exists(b.backup(QStringLiteral("-自动备份.ewd"))));
        QVERIFY(!QFileInfo::exists(b.backup(QStringLiteral("第1章-自动备份.ewd"))));

        // Selecting a volume of the book takes up the chapter save again.
        b.catalog.select(b.catalog.parentIndex(chapterB));
        b.controller.refresh();
        QVERIFY(QFileInfo(b.books(QStringLiteral("乙书/卷一/默认章节.ewd"))).size() > 0);
        QCOMPARE(fileBytes(fileB), QByteArray("book B's own chapter"));
    }

    void chapterWithAnEmptyNameIsNeverWritten() {
        Bench b;
        const int chapter = b.addChapter(QStringLiteral("书"), QStringLiteral("卷"), QStringLiteral("第1章"));
        const QString dotEwd = b.books(QStringLiteral("书/卷/.ewd"));
        QVERIFY(AtomicFile::write(dotEwd, "untouched"));
        b.catalog.add(b.catalog.parentIndex(chapter), QString()); // the ".ewd" chapter

        b.catalog.select(chapter + 1);
        b.controller.refresh();
        QCOMPARE(b.controller.workingChapter().chapter(), QString());
        b.controller.onItemRenamed(3, QString());
        b.controller.refresh();
        QCOMPARE(fileBytes(dotEwd), QByteArray("untouched"));
        QVERIFY(QFileInfo::exists(b.backup(QStringLiteral("-自动备份.ewd"))));
        QVERIFY(b.failingKinds().isEmpty());

        // The volume is treated like any other.
        b.catalog.select(b.catalog.parentIndex(chapter));
        b.controller.refresh();
        QCOMPARE(b.controller.workingChapter().chapter(), QStringLiteral("默认章节"));
        QVERIFY(QFileInfo::exists(b.books(QStringLiteral("书/卷/默认章节.ewd"))));
        QCOMPARE(fileBytes(dotEwd), QByteArray("untouched"));
    }

    void modifiedDocumentIsSavedBeforeTheCatalogSwitches() {
        Bench b;
        const int chapter = b.addChapter(QStringLiteral("书"), QStringLiteral("卷"), QStringLiteral("第1章"));
        const QString file = b.books(QStringLiteral("书/卷/第1章.ewd"));
        QVERIFY(b.open(chapter));
        b.controller.refresh();

        // Unchanged since the refresh: the file is left as it is.
        QVERIFY(AtomicFile::write(file, "marker"));
        b.controller.beforeChapterSwitch();
        QCOMPARE(fileBytes(file), QByteArray("marker"));

        b.setText(QStringLiteral("刚写的字"));
        QVERIFY(b.editor.isModified());
        b.controller.beforeChapterSwitch();
        QVERIFY(!b.editor.isModified());
        QCOMPARE(b.editor.documentPath(), file);
        editor::DocumentEditor reader(&b.prompter);
        QVERIFY(reader.openDocument(file, QString(), false, false));
        QCOMPARE(reader.sheetFacet()->currentSheetText(), QStringLiteral("刚写的字"));

        // A change that a backup copy has taken (which clears the modified
        // flag) is still a change the chapter file has not got.
        b.setText(QStringLiteral("又写的字"));
        sendFocus(b.view(), QEvent::FocusOut); // the capsule copy
        QVERIFY(!b.editor.isModified());
        b.controller.beforeChapterSwitch();
        QCOMPARE(b.editor.documentPath(), file);
        editor::DocumentEditor again(&b.prompter);
        QVERIFY(again.openDocument(file, QString(), false, false));
        QCOMPARE(again.sheetFacet()->currentSheetText(), QStringLiteral("又写的字"));
    }

    // The message box for a book without volumes takes the focus; the focus
    // coming back must not bring the box back again and again.
    void bookWithoutVolumesAsksOncePerRefresh() {
        Bench b;
        QDir().mkpath(b.books(QStringLiteral("空书")));
        b.catalog.select(b.catalog.add(-1, QStringLiteral("空书")));
        b.controller.refresh();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(b.prompter.messageTexts(), QStringList{QStringLiteral("请新建卷、章后再进行创作！")});
        QCOMPARE(b.prompter.shown().last().message.caption, QStringLiteral("信息："));
        // The focus came back: refreshed (timer running) without a second box.
        QVERIFY(b.controller.statusTimer()->isActive());
        // A click raises two events, each runs a refresh with its box; the two
        // focus gains that follow the boxes show none.
        b.click();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(b.prompter.messageTexts().size(), 3);
    }

    void failedSavesStayInViewWhileTheyLast_data() {
        QTest::addColumn<QString>("breakage");
        QTest::newRow("backup folder deleted") << QStringLiteral("deleted");
        QTest::newRow("backup folder is a file") << QStringLiteral("file");
        QTest::newRow("name the file system refuses") << QStringLiteral("long name");
    }
    void failedSavesStayInViewWhileTheyLast() {
        QFETCH(QString, breakage);
        Bench b;
        const int chapter = b.addChapter(QStringLiteral("书"), QStringLiteral("卷"), QStringLiteral("第1章"));
        b.catalog.select(chapter);
        b.setText(QStringLiteral("不能丢的字"));
        if (breakage == QLatin1String("long name")) {
            b.catalog.setText(chapter, QString(100, QChar(0x7AE0))); // 300 bytes as UTF-8
        } else {
            QVERIFY(QDir(b.dir.backups()).removeRecursively());
            if (breakage == QLatin1String("file"))
                QVERIFY(AtomicFile::write(b.dir.backups(), "x"));
        }

        for (int round = 0; round < 4; ++round) {
            b.click();
            sendFocus(b.view(), QEvent::FocusOut);
            sendFocus(b.view(), QEvent::FocusIn);
            QTest::keyClick(b.view(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        // Every failing kind in the field; nothing modal.
        QStringList expected{QStringLiteral("自动备份"), QStringLiteral("胶囊备份"),
                             QStringLiteral("回车备份1"), QStringLiteral("回车备份2")};
        if (breakage == QLatin1String("long name"))
            expected.prepend(QStringLiteral("章节文件"));
        expected.sort();
        QCOMPARE(b.failingKinds(), expected);
        QVERIFY(b.controller.saveStateText().contains(breakage == QLatin1String("long name")
                                                          ? QStringLiteral("文件名太长")
                                                          : QStringLiteral("文件夹不存在")) ||
                breakage == QLatin1String("file"));
        QVERIFY(b.prompter.shown().isEmpty());
        QVERIFY(b.editor.sheetFacet()->currentSheetText().startsWith(QStringLiteral("不能丢的字")));

        // A manual save that fails says so in a box, every time, and not "成功".
        b.controller.manualSave();
        b.controller.manualSave();
        QCOMPARE(b.prompter.messageTexts().size(), 2);
        for (const QString& text : b.prompter.messageTexts())
            QVERIFY(text.startsWith(QStringLiteral("手动保存失败")));

        // Once saving works again, a new failure is reported again.
        if (breakage == QLatin1String("long name")) {
            b.catalog.setText(chapter, QStringLiteral("第1章"));
        } else {
            QFile::remove(b.dir.backups());
            QVERIFY(QDir().mkpath(b.dir.backups()));
        }
        b.controller.refresh();
        QVERIFY(b.failingKinds().isEmpty());
        // A new episode shows again.
        QVERIFY(QDir(b.dir.backups()).removeRecursively());
        b.controller.refresh();
        QCOMPARE(b.failingKinds(), QStringList{QStringLiteral("自动备份")});
    }

    void namesThatLeaveTheirFolderAreRefused() {
        Bench b;
        const int chapter = b.addChapter(QStringLiteral("书"), QStringLiteral("卷"), QStringLiteral("第1章"));
        b.catalog.select(chapter);
        b.controller.refresh();
        QDir().mkpath(b.dir.inData(QStringLiteral("x")));
        b.catalog.setText(chapter, QStringLiteral("../../x/y"));
        b.controller.refresh();
        b.controller.refresh();
        QCOMPARE(b.failingKinds(), (QStringList{QStringLiteral("章节文件"), QStringLiteral("自动备份")}));
        QVERIFY(!QFileInfo::exists(b.dir.inData(QStringLiteral("x/y.ewd"))));
        QVERIFY(!QFileInfo::exists(b.dir.inData(QStringLiteral("x/y-自动备份.ewd"))));
    }
};

QTEST_MAIN(TestChapterController)
#include "test_chapter_controller.moc"
