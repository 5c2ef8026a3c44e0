// Every document in the editor has a home on disk, whatever the order of the
// steps: the chapter it was opened from, the file "打开" opened, or a draft in
// the data folder; across restarts and crashes too. Each sequence runs the
// whole program (restarting it where the sequence says) and ends with a look
// at every file it left: chapter files, other documents, drafts, the journal
// and the program's own trash.

#include "app/application.h"
#include "app/help_commands.h"
#include "app/help_window.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "catalog/catalog_commands.h"
#include "catalog/catalog_controller.h"
#include "catalog/catalog_model.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "catalog/recycle_window.h"
#include "chapter/chapter_controller.h"
#include "chapter/journal_file.h"
#include "chapter/typing_journal.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/sheet_facet.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/gbk_text.h"
#include "platform/launcher.h"
#include "platform/scripted_prompter.h"
#include "recovery/recovery_service.h"
#include "recovery/recovery_window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <memory>

using namespace yz;

namespace {

const QString kCh1 = QStringLiteral("书甲/卷一/第1章.ewd");
const QString kCh2 = QStringLiteral("书甲/卷一/第2章.ewd");
const QString kProtected = QStringLiteral("书甲/卷一/密章.ewd");

QString own(const QString& rel) {
    return QFileInfo(rel).completeBaseName();
}

void sendFocus(QWidget* view, QEvent::Type type, Qt::FocusReason reason) {
    QFocusEvent event(type, reason);
    QCoreApplication::sendEvent(view, &event);
}

QString textOfFile(const QString& path, const QString& password = QString()) {
    ScriptedPrompter quiet;
    editor::DocumentEditor reader(&quiet);
    if (!reader.openDocument(path, password, false, false))
        return QStringLiteral("<unreadable>");
    return reader.document().current()->toPlainText();
}

QByteArray ewdOf(const QString& text) {
    ScriptedPrompter quiet;
    editor::DocumentEditor writer(&quiet);
    writer.document().current()->setPlainText(text);
    return writer.fileBytes();
}

// A run directory that outlives the runs of the program in it. Each chapter
// file starts out holding its own name as text; "别的.ewd" lies outside the
// books folder and holds "别的文档".
struct Desk {
    QTemporaryDir run;
    QString books = run.filePath(QStringLiteral("砚舟/书籍"));
    QString other = run.filePath(QStringLiteral("别处/别的.ewd"));

    Desk() {
        ScriptedPrompter quiet;
        for (const QString& rel : {kCh1, kCh2}) {
            QDir().mkpath(QFileInfo(path(rel)).path());
            AtomicFile::write(path(rel), ewdOf(own(rel)));
        }
        editor::DocumentEditor writer(&quiet);
        writer.document().current()->setPlainText(own(kProtected));
        writer.setPassword(QStringLiteral("秘密"));
        writer.saveToPath(path(kProtected));
        QDir().mkpath(QFileInfo(other).path());
        AtomicFile::write(other, ewdOf(QStringLiteral("别的文档")));
    }
    QString path(const QString& rel) const { return books + QLatin1Char('/') + rel; }
    QString data(const QString& rel) const { return run.filePath(QStringLiteral("砚舟/") + rel); }
    QStringList drafts() const {
        return QDir(data(QStringLiteral("草稿")))
            .entryList({QStringLiteral("*.ewd")}, QDir::Files, QDir::Name);
    }
    QString draftText(int k = 0) const {
        return textOfFile(data(QStringLiteral("草稿/")) + drafts().value(k));
    }
};

int asked(const ScriptedPrompter& prompter, ScriptedPrompter::Shown::Kind kind);

// One run of the whole program. Destroyed without close(), it is a run that
// was killed.
struct Run {
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0))};
    FixedConnectivity connectivity{false};
    std::unique_ptr<app::Application> app;
    const Desk& desk;

    explicit Run(const Desk& d, const std::function<void(Run&)>& beforeStart = {}) : desk(d) {
        app = std::make_unique<app::Application>(
            d.run.path(), app::AppServices{&prompter, &launcher, &clock, &connectivity});
        if (beforeStart)
            beforeStart(*this);
        app->start();
    }
    void close() { QVERIFY(app->mainWindow()->close()); }

    editor::DocumentEditor* editor() const { return app->mainWindow()->editor(); }
    QWidget* view() const { return editor()->textView(); }
    chapter::ChapterController* chapter() const { return app->chapter(); }
    QString caption() const { return app->mainWindow()->windowTitle(); }
    QString text() const { return editor()->document().current()->toPlainText(); }
    QAction* action(yz::app::Command id) const { return app->mainWindow()->menu()->action(id); }
    catalog::CatalogWindow* catalog() const { return app->catalog()->catalogWindow(); }

    void select(const QString& rel) const {
        sendFocus(view(), QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        if (!catalog() || !catalog()->isVisible())
            action(yz::app::Command::ShowCatalog)->trigger();
        catalog::CatalogModel& model = catalog()->model();
        for (int k = 0; k < model.itemCount(); ++k)
            if (catalog()->commands().pathOf(k) == desk.path(rel)) {
                model.setCurrentItem(k);
                return;
            }
        QFAIL(qPrintable(rel));
    }
    void clickText() const {
        sendFocus(view(), QEvent::FocusIn, Qt::MouseFocusReason);
        QTest::mouseClick(qobject_cast<QAbstractScrollArea*>(view())->viewport(), Qt::LeftButton, {},
                          QPoint(5, 5));
    }
    // Typing at the end of the text, as a key press would put it there.
    void type(const QString& text) const {
        QTextCursor end = editor()->textCursor();
        end.movePosition(QTextCursor::End);
        editor()->setTextCursor(end);
        editor()->insertText(2, QString(), text);
    }
    void open(const QString& file) {
        prompter.queueFile(file);
        action(yz::app::Command::Open)->trigger();
    }
    void ctrlS() const { action(yz::app::Command::Save)->trigger(); }
};

// What a sequence leaves on disk: file (relative to the run directory) ->
// its text; "-" for a file that must not exist.
using Expected = QMap<QString, QString>;

struct Sequence {
    const char* name;
    std::function<void(Desk&)> steps;
    Expected expected;
    // The drafts folder: how many drafts, and the text of the first.
    int drafts = 0;
    QString draftText = QString();
};

const QString A = QStringLiteral("甲");
const QString B = QStringLiteral("乙");
const QString C = QStringLiteral("丙");
const QString kOther = QStringLiteral("别处/别的.ewd");

QString books(const QString& rel) {
    return QStringLiteral("砚舟/书籍/") + rel;
}

QList<Sequence> sequences() {
    return {
        {"start and type at once: the last chapter is open again",
         [](Desk& d) {
             {
                 Run first(d);
                 first.select(kCh1);
                 first.clickText();
                 first.type(A);
                 first.clickText();
                 first.close();
             }
             Run second(d);
             QVERIFY(second.caption().contains(QStringLiteral("当前章节：第1章")));
             QCOMPARE(second.text(), own(kCh1) + A);
             second.type(B); // before any click or refresh
             second.clickText();
             second.close();
         },
         {{books(kCh1), own(kCh1) + A + B}, {books(kCh2), own(kCh2)}}},

        {"打开 → type → Ctrl+S → switch → back",
         [](Desk& d) {
             Run r(d);
             r.select(kCh1);
             r.clickText();
             r.type(A);
             r.clickText();
             r.open(d.other);
             QCOMPARE(r.text(), QStringLiteral("别的文档"));
             QVERIFY(r.caption().contains(QStringLiteral("当前章节：别的")));
             r.type(B);
             r.ctrlS();
             QCOMPARE(textOfFile(d.other), QStringLiteral("别的文档") + B);
             r.type(C);
             r.select(kCh2); // the document goes into its own file first
             QCOMPARE(r.text(), own(kCh2));
             r.open(d.other);
             QCOMPARE(r.text(), QStringLiteral("别的文档") + B + C);
             r.clickText();
             // Its copies carry its name; the chapter's copy keeps the chapter's text.
             QCOMPARE(textOfFile(d.data(QStringLiteral("备份/别的-自动备份.ewd"))),
                      QStringLiteral("别的文档") + B + C);
             QCOMPARE(textOfFile(d.data(QStringLiteral("备份/第1章-自动备份.ewd"))), own(kCh1) + A);
             r.close();
         },
         {{books(kCh1), own(kCh1) + A},
          {books(kCh2), own(kCh2)},
          {kOther, QStringLiteral("别的文档") + B + C}}},

        {"a restart opens the file 打开 opened last",
         [](Desk& d) {
             {
                 Run first(d);
                 first.open(d.other);
                 first.close();
             }
             Run second(d);
             QCOMPARE(second.text(), QStringLiteral("别的文档"));
             second.type(A);
             second.clickText();
             second.close();
         },
         {{kOther, QStringLiteral("别的文档") + A}, {books(kCh1), own(kCh1)}}},

        {"draft kept across a restart",
         [](Desk& d) {
             {
                 Run first(d);
                 first.clickText();
                 first.type(A);
                 first.clickText(); // text of no chapter: a draft is made
                 QCOMPARE(d.drafts().size(), 1);
                 first.type(B);
                 first.ctrlS(); // into the same draft, without a dialog
                 QVERIFY(asked(first.prompter, ScriptedPrompter::Shown::Kind::File) == 0);
                 first.close();
             }
             Run second(d, [](Run& r) { r.prompter.queueAnswer(Answer::Yes); });
             QVERIFY(second.prompter.messageTexts().value(0).contains(QStringLiteral("草稿")));
             QCOMPARE(second.text(), A + B);
             second.type(C);
             second.select(kCh1); // the draft takes its text before the chapter opens
             QCOMPARE(second.text(), own(kCh1));
             second.close();
         },
         {{books(kCh1), own(kCh1)}},
         1,
         A + B + C},

        {"a draft declined at start stays, and the last chapter opens",
         [](Desk& d) {
             {
                 Run first(d);
                 first.select(kCh2);
                 first.clickText();
                 first.close();
             }
             {
                 Run second(d, [](Run& r) { r.prompter.queueAnswer(Answer::Yes); });
                 // No draft yet: no question, the chapter is back.
                 QVERIFY(second.prompter.shown().isEmpty());
                 QCOMPARE(second.text(), own(kCh2));
                 second.open(d.other);
                 second.editor()->document().current()->clear(); // a new empty document
                 second.chapter()->looseTextLoaded();
                 second.type(A);
                 second.clickText();
                 second.close();
             }
             Run third(d, [](Run& r) { r.prompter.queueAnswer(Answer::No); });
             QCOMPARE(third.prompter.shown().size(), 1);
             QVERIFY(third.text().isEmpty()); // the draft was no chapter or file
             third.close();
         },
         {{books(kCh2), own(kCh2)}, {kOther, QString()}},
         1,
         A},

        {"a protected last chapter asks for its password",
         [](Desk& d) {
             {
                 Run first(d);
                 first.prompter.queueInput(QStringLiteral("秘密"));
                 first.select(kProtected);
                 QCOMPARE(first.text(), own(kProtected));
                 first.close();
             }
             {
                 Run cancelled(d); // nothing queued: the password box is cancelled
                 QCOMPARE(asked(cancelled.prompter, ScriptedPrompter::Shown::Kind::Input), 1);
                 QVERIFY(cancelled.text().isEmpty());
                 cancelled.close();
             }
             Run third(d, [](Run& r) { r.prompter.queueInput(QStringLiteral("秘密")); });
             QCOMPARE(third.text(), own(kProtected));
             third.type(A);
             third.clickText();
             third.close();
         },
         {{books(kCh1), own(kCh1)}}},

        {"a gone last chapter opens nothing",
         [](Desk& d) {
             {
                 Run first(d);
                 first.select(kCh2);
                 first.clickText();
                 first.close();
             }
             QVERIFY(QFile::remove(d.path(kCh2)));
             Run second(d);
             QVERIFY(second.text().isEmpty());
             QVERIFY(second.prompter.shown().isEmpty());
             second.close();
         },
         {{books(kCh2), QStringLiteral("-")}, {books(kCh1), own(kCh1)}}},

        {"journal recovery after a crash",
         [](Desk& d) {
             {
                 Run killed(d);
                 killed.select(kCh1);
                 killed.clickText();
                 killed.type(A); // after the last refresh: only the journal has it
                 killed.chapter()->journal()->flush();
                 QVERIFY(QFileInfo::exists(d.data(QStringLiteral("即时记录.yzj"))));
             } // killed
             QCOMPARE(textOfFile(d.path(kCh1)), own(kCh1));
             Run next(d);
             recovery::RecoveryWindow* offer = next.app->recovery()->recoveryWindow();
             QVERIFY(offer);
             QCOMPARE(offer->offers().size(), 1);
             QCOMPARE(offer->offers().first().chapterFile, d.path(kCh1));
             QCOMPARE(offer->offers().first().copyDescription, QStringLiteral("即时记录"));
             QVERIFY(next.text().isEmpty()); // the chapter waits for the offer
             offer->setChoice(0, recovery::RecoveryWindow::Choice::UseCopy);
             offer->apply();
             QTRY_VERIFY(!next.app->recovery()->recoveryWindow());
             QTRY_COMPARE(next.text(), own(kCh1) + A); // then opens, recovered
             next.type(B);
             next.clickText();
             next.close();
             QVERIFY(!QFileInfo::exists(d.data(QStringLiteral("即时记录.yzj"))));
         },
         {{books(kCh1), own(kCh1) + A + B}}},

        {"journal of text of no chapter comes back as a draft",
         [](Desk& d) {
             {
                 Run killed(d);
                 killed.clickText();
                 // Killed before the status timer's next tick: on a loaded
                 // machine that tick could keep the text in a draft first.
                 killed.chapter()->statusTimer()->stop();
                 killed.type(A);
                 killed.chapter()->journal()->flush();
             }
             Run next(d);
             recovery::RecoveryWindow* offer = next.app->recovery()->recoveryWindow();
             QVERIFY(offer);
             QVERIFY(offer->offers().first().chapterFile.isEmpty());
             offer->setChoice(0, recovery::RecoveryWindow::Choice::UseCopy);
             offer->apply();
             QCOMPARE(next.text(), A);
             next.clickText();
             next.close();
         },
         {},
         1,
         A},

        {"a chapter renamed with unsaved text, then a crash: the text is offered under its new name",
         [](Desk& d) {
             {
                 Run killed(d);
                 killed.select(kCh1);
                 killed.clickText();
                 killed.type(A);                       // after the last refresh
                 killed.chapter()->journal()->flush(); // the journal names 第1章
                 killed.select(kCh1);
                 auto* nameBox = killed.catalog()->findChild<QLineEdit*>(QStringLiteral("名称编辑框"));
                 QVERIFY(nameBox);
                 nameBox->setText(QStringLiteral("楔子"));
                 QTest::keyClick(nameBox, Qt::Key_Return);
                 QVERIFY(QFileInfo::exists(d.path(QStringLiteral("书甲/卷一/楔子.ewd"))));
             } // killed before the next refresh
             Run next(d);
             recovery::RecoveryWindow* offer = next.app->recovery()->recoveryWindow();
             QVERIFY(offer);
             QCOMPARE(offer->offers().size(), 1);
             QCOMPARE(offer->offers().first().chapterFile, d.path(QStringLiteral("书甲/卷一/楔子.ewd")));
             offer->setChoice(0, recovery::RecoveryWindow::Choice::UseCopy);
             offer->apply();
             QTRY_VERIFY(!next.app->recovery()->recoveryWindow());
             QTRY_COMPARE(next.text(), own(kCh1) + A);
             next.clickText();
             next.close();
         },
         // No 第1章 comes back beside it.
         {{books(kCh1), QStringLiteral("-")}, {books(QStringLiteral("书甲/卷一/楔子.ewd")), own(kCh1) + A}}},
    };
}

int asked(const ScriptedPrompter& prompter, ScriptedPrompter::Shown::Kind kind) {
    return int(std::count_if(prompter.shown().cbegin(), prompter.shown().cend(),
                             [kind](const ScriptedPrompter::Shown& s) { return s.kind == kind; }));
}

qint64 modifiedMs(const QString& path) {
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

} // namespace

class TestDocumentHomes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sequence_data() {
        QTest::addColumn<int>("index");
        const QList<Sequence> all = sequences();
        for (int k = 0; k < all.size(); ++k)
            QTest::newRow(all.at(k).name) << k;
    }
    void sequence() {
        QFETCH(int, index);
        const Sequence s = sequences().at(index);
        Desk desk;
        s.steps(desk);
        if (QTest::currentTestFailed())
            return;
        for (auto it = s.expected.cbegin(); it != s.expected.cend(); ++it) {
            const QString path = desk.run.filePath(it.key());
            if (it.value() == QLatin1String("-"))
                QVERIFY2(!QFileInfo::exists(path), qPrintable(it.key()));
            else
                QCOMPARE(textOfFile(path), it.value().isNull() ? QStringLiteral("别的文档") : it.value());
        }
        QCOMPARE(desk.drafts().size(), s.drafts);
        if (s.drafts > 0)
            QCOMPARE(desk.draftText(), s.draftText);
        // The protected chapter is never touched without its password.
        QCOMPARE(textOfFile(desk.path(kProtected), QStringLiteral("秘密")),
                 own(kProtected) + (index == 5 ? A : QString()));
        // Nothing lands outside the data folder but the file "打开" opened.
        QStringList outside = QDir(desk.run.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        outside.sort();
        QCOMPARE(outside, (QStringList{QStringLiteral("别处"), QStringLiteral("砚舟")}));
    }

    // The refresh writes a file only when its bytes would change; the
    // caption and counts follow anyway.
    void unchangedFilesAreNotRewritten() {
        Desk desk;
        Run r(desk);
        r.select(kCh1);
        r.clickText();
        r.type(A);
        r.clickText();
        const QString backup = desk.data(QStringLiteral("备份/第1章-自动备份.ewd"));
        const qint64 chapterTime = modifiedMs(desk.path(kCh1));
        const qint64 backupTime = modifiedMs(backup);
        QTest::qWait(30);
        r.clickText();
        r.chapter()->refresh();
        QCOMPARE(modifiedMs(desk.path(kCh1)), chapterTime);
        QCOMPARE(modifiedMs(backup), backupTime);
        // Changed behind the program's back: written again.
        AtomicFile::write(desk.path(kCh1), ewdOf(QStringLiteral("外来的")));
        r.chapter()->refresh();
        QCOMPARE(textOfFile(desk.path(kCh1)), own(kCh1) + A);
        r.type(B);
        r.clickText();
        QCOMPARE(textOfFile(desk.path(kCh1)), own(kCh1) + A + B);
        QVERIFY(r.caption().endsWith(QStringLiteral("字数：%1").arg(own(kCh1).size() + 2)));
        r.close();
    }

    // "新建" (Ctrl+N) with a chapter of a volume selected: a new chapter in
    // that volume, opened, after the text went into its own chapter. With
    // a book selected: an empty page of no chapter, whose text finds a
    // draft of its own; the chapter before keeps what was typed into it.
    void newMakesAChapterOrAnEmptyPage() {
        Desk desk;
        const QString third = QStringLiteral("书甲/卷一/第3章.ewd");
        {
            Run r(desk);
            r.select(kCh1);
            r.clickText();
            r.type(A);
            QApplication::setActiveWindow(r.app->mainWindow());
            QTest::keyClick(r.view(), Qt::Key_N, Qt::ControlModifier);
            QVERIFY(QFileInfo(desk.path(third)).isFile());
            QCOMPARE(r.chapter()->documentFile(), desk.path(third));
            QCOMPARE(r.text(), QString());
            QVERIFY(r.caption().contains(QStringLiteral("当前章节：第3章")));

            r.select(QStringLiteral("书甲"));
            r.clickText();
            r.type(B);
            r.action(app::Command::New)->trigger();
            QCOMPARE(r.chapter()->documentFile(), QString());
            QCOMPARE(r.text(), QString());
            QVERIFY(!r.editor()->isModified());
            QVERIFY(r.editor()->documentPath().isEmpty());
            r.clickText();
            r.type(QStringLiteral("丙"));
            r.clickText();
            QCOMPARE(desk.drafts().size(), 1);
            QCOMPARE(desk.draftText(), QStringLiteral("丙"));
            r.close();
        }
        QCOMPARE(textOfFile(desk.path(kCh1)), own(kCh1) + A);
        QCOMPARE(textOfFile(desk.path(third)), B);
        QCOMPARE(textOfFile(desk.path(kCh2)), own(kCh2));
        QCOMPARE(desk.draftText(), QStringLiteral("丙"));
    }

    // After a switch the caption, the sheet tab and the header name the new
    // chapter and its own count at once, not at the next refresh.
    void aSwitchShowsTheNewChapterAtOnce() {
        Desk desk;
        AtomicFile::write(desk.path(kCh2), QByteArray()); // an empty chapter
        Run r(desk);
        r.select(kCh1);
        QVERIFY(r.caption().contains(QStringLiteral("当前章节：第1章  字数：3")));
        QCOMPARE(r.editor()->sheetFacet()->currentSheetName(), QStringLiteral("统计字数：3"));
        QVERIFY(!r.editor()->isModified());
        r.select(kCh2);
        QVERIFY(r.caption().contains(QStringLiteral("当前章节：第2章  字数：0")));
        QCOMPARE(r.editor()->sheetFacet()->currentSheetName(), QStringLiteral("统计字数：0"));
        r.close();
    }

    // The journal is written a second after typing starts and then once a
    // second while it goes on; never for a document the last save holds.
    void theJournalFollowsTyping() {
        Desk desk;
        Run r(desk);
        r.select(kCh1);
        r.clickText();
        chapter::TypingJournal* journal = r.chapter()->journal();
        journal->setIntervalMs(100);
        const QString file = desk.data(QStringLiteral("即时记录.yzj"));
        QTest::qWait(250);
        QVERIFY(!QFileInfo::exists(file)); // nothing typed
        r.type(A);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(file), 2000);
        auto entry = chapter::JournalFile::read(file);
        QVERIFY(entry);
        QCOMPARE(entry->target, desk.path(kCh1));
        QCOMPARE(entry->name, QStringLiteral("第1章"));
        for (int k = 0; k < 5; ++k) { // steady typing: written along the way
            r.type(B);
            QTest::qWait(60);
        }
        entry = chapter::JournalFile::read(file);
        QVERIFY(entry);
        QVERIFY(entry->documentBytes.size() > 0);
        r.prompter.queueAnswer(Answer::Yes); // "当前文档已修改，是否保存？"
        r.close();
        QVERIFY(!QFileInfo::exists(file)); // a clean end needs none
    }

    // Without a usable system trash a deleted chapter goes into the data
    // folder's own 回收站, and the author is told; nothing lands anywhere else.
    void deletionWithoutASystemTrash() {
        QTemporaryDir home;
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toUtf8());
        const QString oldCwd = QDir::currentPath();
        QDir::setCurrent(home.path());
        Desk desk;
        {
            Run r(desk);
            r.select(kCh2);
            r.prompter.queueAnswer(Answer::Yes);
            QTest::mouseClick(r.catalog()->findChild<QAbstractButton*>(QStringLiteral("删除按钮")),
                              Qt::LeftButton);
            QVERIFY(!QFileInfo::exists(desk.path(kCh2)));
            QVERIFY(r.prompter.messageTexts().constLast().contains(QStringLiteral("砚舟自己的回收站")));
            r.close();
        }
        QDir::setCurrent(oldCwd);
        if (oldData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldData);
        const QStringList recycled =
            QDir(desk.data(QStringLiteral("回收站"))).entryList(QDir::Files | QDir::NoDotAndDotDot);
        QCOMPARE(recycled.size(), 1);
        QVERIFY(recycled.first().endsWith(QStringLiteral("-第2章.ewd")));
        QCOMPARE(textOfFile(desk.data(QStringLiteral("回收站/")) + recycled.first()), own(kCh2));
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // The open chapter, deleted and put back from 回收站 at its old place,
    // is the document's own file again: what was typed meanwhile goes in.
    void theOpenChapterRestoredFromTheTrashTakesTheTextAgain() {
        QTemporaryDir home;
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toUtf8());
        Desk desk;
        {
            Run r(desk);
            r.select(kCh2);
            r.clickText();
            r.type(QStringLiteral("甲"));
            r.clickText();
            r.prompter.queueAnswer(Answer::Yes);
            QTest::mouseClick(r.catalog()->findChild<QAbstractButton*>(QStringLiteral("删除按钮")),
                              Qt::LeftButton);
            QVERIFY(!QFileInfo::exists(desk.path(kCh2)));
            r.type(QStringLiteral("乙"));
            r.clickText();
            QVERIFY(!QFileInfo::exists(desk.path(kCh2)));

            r.app->catalog()->showRecycleBin();
            catalog::RecycleWindow* bin = r.app->catalog()->recycleWindow();
            QVERIFY(bin);
            QTest::mouseClick(bin->findChild<QAbstractButton*>(QStringLiteral("恢复按钮")), Qt::LeftButton);
            QVERIFY(QFileInfo::exists(desk.path(kCh2)));
            r.type(QStringLiteral("丙"));
            r.clickText();
            QCOMPARE(textOfFile(desk.path(kCh2)), own(kCh2) + QStringLiteral("甲乙丙"));
            r.close();
        }
        if (oldData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldData);
    }

    // "功能说明帮助" shows the manual in a window of our own; the help file of
    // the data folder stays as it was.
    void helpFileInOurOwnWindow() {
        Desk desk;
        Run r(desk);
        const QString help = r.app->dataDir().helpFile();
        QByteArray before;
        QVERIFY(AtomicFile::read(help, &before));
        r.action(yz::app::Command::HelpFile)->trigger();
        auto* window = r.app->mainWindow()->findChild<app::HelpWindow*>(QStringLiteral("帮助窗口"));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->text().contains(QStringLiteral("砚舟使用手册")));
        QVERIFY(r.launcher.files().isEmpty());
        QByteArray after;
        QVERIFY(AtomicFile::read(help, &after));
        QCOMPARE(after, before);
        r.close();
    }
};

QTEST_MAIN(TestDocumentHomes)
#include "test_document_homes.moc"
