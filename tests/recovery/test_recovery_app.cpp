/*
 * Drives the whole application against a temporary run directory to check crash recovery end to
 * end. A run that is dropped without close() stands for a killed run, a copy newer than the
 * chapter file is then planted, and the next start must raise the modal recovery window. The order
 * matters: the killed run must start before the copy is written, and the next run must start after
 * it. Each test builds a fresh Folder, so runs share only the files on disk. Later tests reach the
 * backup browser and the recycle bin through the main menu, and check that a restore reaches the
 * editor, the chapter file and the undo stack without counting as newly written text.
 */
#include "copy_fixture.h"

#include "app/application.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "catalog/catalog_commands.h"
#include "catalog/catalog_controller.h"
#include "catalog/catalog_model.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "catalog/recycle_window.h"
#include "chapter/chapter_controller.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/launcher.h"
#include "platform/scripted_prompter.h"
#include "progress/writing_history.h"
#include "progress/writing_progress.h"
#include "progress/writing_tracker.h"
#include "recovery/backup_browser.h"
#include "recovery/backup_list_model.h"
#include "recovery/backup_listing.h"
#include "recovery/copy_reader.h"
#include "recovery/recovery_service.h"
#include "recovery/recovery_window.h"
#include "recovery/retention.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

using namespace yz;
using namespace yz::recovery;
using namespace recovery_fixture;

namespace {

// One run of the whole program in a run directory that outlives it. A run
// that is destroyed without close() is a run that was killed.
struct Run {
    // Any confirmation the application asks for is answered from this queue instead of a dialog,
    // so a test must queue an answer before the call that asks.
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    // Fixed at 21:30, so file names built from the clock are predictable; the pre-restore copy the
    // first test expects carries 21时30分 in its name.
    FixedClock clock{at(21, 30)};
    FixedConnectivity connectivity{false};
    // Held by unique_ptr so that destroying a Run without close() tears the application down the
    // way a kill leaves the session marker.
    std::unique_ptr<app::Application> app;

    // The application is started inside the constructor, so any recovery offer already exists when
    // the constructor returns.
    explicit Run(const QString& runDir) {
        app = std::make_unique<app::Application>(
            runDir, app::AppServices{&prompter, &launcher, &clock, &connectivity});
        app->start();
    }
    // Closing the main window is the clean end; without it the next Run on the same directory sees
    // an unclean session.
    void close() { app->mainWindow()->close(); }
    // Null when no offer is pending; tests rely on that to see the window go away after it is
    // answered.
    RecoveryWindow* offer() const { return app->recovery()->recoveryWindow(); }
    editor::DocumentEditor* editor() const { return app->mainWindow()->editor(); }
};

// Temporary data folder holding one chapter file that was last written a minute ago, so copies
// stamped "now" are newer than it.
struct Folder {
    QTemporaryDir run;
    DataDir dir{run.path()};
    QString chapterFile = DataDir::join(dir.books(), QStringLiteral("书/卷/第1章.ewd"));

    Folder() {
        // The backups folder must exist before copies are put there.
        QDir().mkpath(dir.backups());
        put(QFileInfo(chapterFile).path(), QStringLiteral("第1章.ewd"), ewd(QStringLiteral("章节里的文字")),
            QDateTime::currentDateTime().addSecs(-60));
    }
    // What a crash leaves: a copy written after the chapter file.
    QString newerCopy(const QByteArray& bytes) const {
        // Stamped now, which is after the chapter file's time of one minute back, so the crash
        // scan treats it as holding newer text.
        return put(dir.backups(), QStringLiteral("第1章-回车备份1.ewd"), bytes, QDateTime::currentDateTime());
    }
};

} // namespace

class TestRecoveryApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aKilledRunIsFollowedByTheOffer() {
        Folder f;
        { Run killed(f.run.path()); }
        // Written only after the killed run, so its time is newer than both the chapter file and
        // that run's start.
        f.newerCopy(ewd(QStringLiteral("章节里的文字\n崩溃前写的一段")));

        Run next(f.run.path());
        RecoveryWindow* offer = next.offer();
        QVERIFY(offer);
        QVERIFY(offer->isVisible());
        // Application-modal, so the offer must be answered before anything else in the program can
        // be used.
        QCOMPARE(offer->windowModality(), Qt::ApplicationModal);
        QCOMPARE(offer->offers().size(), 1);
        QCOMPARE(offer->offers().first().chapterFile, f.chapterFile);
        // Compare: the paragraph only the copy has.
        offer->compare(0);
        // The compare view marks a line found only in the copy with a full-width plus sign.
        QVERIFY(offer->compareView()->toPlainText().contains(QStringLiteral("＋ 崩溃前写的一段")));

        offer->setChoice(0, RecoveryWindow::Choice::UseCopy);
        // Applying first saves the chapter's own text as a pre-restore copy whose name is built
        // from the fixed clock (21:30), then writes the copy's bytes into the chapter file.
        offer->apply();
        QCOMPARE(bytesOf(f.chapterFile), ewd(QStringLiteral("章节里的文字\n崩溃前写的一段")));
        QCOMPARE(bytesOf(DataDir::join(f.dir.backups(),
                                       QStringLiteral("2019年5月1日21时30分第1章-恢复前备份.ewd"))),
                 ewd(QStringLiteral("章节里的文字")));
        // Polled, because the offer window may go away only after events are processed.
        QTRY_VERIFY(!next.offer());
    }

    void keepingTheChapterChangesNothing() {
        Folder f;
        { Run killed(f.run.path()); }
        const QString copy = f.newerCopy(ewd(QStringLiteral("崩溃前的文字")));
        const QByteArray chapter = bytesOf(f.chapterFile);
        Run next(f.run.path());
        QVERIFY(next.offer());
        next.offer()->apply(); // the choice stays on "保留章节文件"
        // Keeping the chapter leaves both the chapter file and the offered copy byte for byte as
        // they were.
        QCOMPARE(bytesOf(f.chapterFile), chapter);
        QCOMPARE(bytesOf(copy), ewd(QStringLiteral("崩溃前的文字")));
    }

    // Enter on the offer, whatever it chose, loses nothing: the offered text
    // is a 崩溃前副本 the browser lists, the longer copy goes into the
    // chapter, and the next start (killed again) has nothing to offer.
    void enterOnTheOfferKeepsTheOfferedText_data() {
        QTest::addColumn<QString>("copyText");
        QTest::addColumn<bool>("chapterTakesCopy");
        // Longer than the chapter's text, so Enter puts it into the chapter; the shorter row
        // leaves the chapter as it was.
        QTest::newRow("longer copy") << QStringLiteral("章节里的文字\n崩溃前写的一段") << true;
        QTest::newRow("shorter copy") << QStringLiteral("章节里") << false;
    }
    void enterOnTheOfferKeepsTheOfferedText() {
        QFETCH(QString, copyText);
        QFETCH(bool, chapterTakesCopy);
        Folder f;
        { Run killed(f.run.path()); }
        const QByteArray before = bytesOf(f.chapterFile);
        f.newerCopy(ewd(copyText));
        {
            Run next(f.run.path());
            QVERIFY(next.offer());
            // Return triggers the window's default answer, whatever choice is set.
            QTest::keyClick(next.offer(), Qt::Key_Return);
            QTRY_VERIFY(!next.offer());
            QCOMPARE(bytesOf(f.chapterFile), chapterTakesCopy ? ewd(copyText) : before);
        }
        // Only copies that the listing classes as PreCrash are gathered; exactly one must hold the
        // offered text.
        const QList<BackupCopy> kept = [&] {
            QList<BackupCopy> out;
            for (const BackupCopy& copy : BackupListing::list(f.dir.backups()))
                if (copy.kind == BackupKind::PreCrash)
                    out.append(copy);
            return out;
        }();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().chapter, QStringLiteral("第1章"));
        QCOMPARE(CopyReader::read(kept.first().path).text, copyText);
        // Kept until the author deletes it: the retention setting leaves it.
        QVERIFY(!Retention::excess(f.dir.backups(), 1).contains(kept.first().path));

        Run again(f.run.path());
        // The previous Run also ended without close(), so this start follows a kill, yet nothing
        // is left to offer.
        QVERIFY(!again.offer());
    }

    // Closed without an answer, the offer comes back at the next start; its
    // text is kept once, not once per start.
    void anUnansweredOfferComesBackWithOneKeptCopy() {
        Folder f;
        { Run killed(f.run.path()); }
        f.newerCopy(ewd(QStringLiteral("章节里的文字\n没答复的一段")));
        // Two starts in a row, each closing the offer without applying it and each ending without
        // close(), so both follow a kill.
        for (int start = 0; start < 2; ++start) {
            Run next(f.run.path());
            QVERIFY(next.offer());
            next.offer()->close();
        }
        int kept = 0;
        for (const BackupCopy& copy : BackupListing::list(f.dir.backups()))
            kept += copy.kind == BackupKind::PreCrash;
        // Two unanswered offers still leave a single PreCrash copy.
        QCOMPARE(kept, 1);
    }

    void noOfferAfterACleanRunOrForAnIdenticalCopy_data() {
        QTest::addColumn<bool>("closedCleanly");
        QTest::addColumn<bool>("sameText");
        // A newer, different copy after a clean close must not be offered.
        QTest::newRow("clean run, newer different copy") << true << false;
        // After a kill, a copy whose bytes match the chapter file holds nothing new.
        QTest::newRow("killed run, identical copy") << false << true;
    }
    void noOfferAfterACleanRunOrForAnIdenticalCopy() {
        QFETCH(bool, closedCleanly);
        QFETCH(bool, sameText);
        Folder f;
        {
            Run first(f.run.path());
            // Without close() the destructor stands for a kill.
            if (closedCleanly)
                first.close();
        }
        // The identical case copies the chapter file's own bytes into the newer copy.
        f.newerCopy(sameText ? bytesOf(f.chapterFile) : ewd(QStringLiteral("别的文字")));
        Run next(f.run.path());
        QVERIFY(!next.offer());
    }

    void leftoversOfACutOffSaveAreOfferedThenRemoved() {
        Folder f;
        // The chapter file's name with an extra suffix after .ewd, written now, so newer than the
        // chapter file.
        const QString leftover = put(QFileInfo(f.chapterFile).path(), QStringLiteral("第1章.ewd.Ab3dE9"),
                                     ewd(QStringLiteral("没来得及改名的保存")), QDateTime::currentDateTime());
        // The same kind of leftover in the backups folder, a day old; it is never offered but is
        // still expected to be removed.
        const QString stale = put(f.dir.backups(), QStringLiteral("第1章-自动备份.ewd.Zz9yX8"),
                                  ewd(QStringLiteral("旧")), QDateTime::currentDateTime().addDays(-1));
        Run next(f.run.path()); // a clean start: leftovers are looked at anyway
        QVERIFY(next.offer());
        QCOMPARE(next.offer()->offers().size(), 1);
        QCOMPARE(next.offer()->offers().first().copyPath, leftover);
        next.offer()->setChoice(0, RecoveryWindow::Choice::UseCopy);
        next.offer()->apply();
        QCOMPARE(bytesOf(f.chapterFile), ewd(QStringLiteral("没来得及改名的保存")));
        // Once applied, the offered leftover is deleted, and so is the stale one that was never
        // offered.
        QVERIFY(!QFileInfo::exists(leftover));
        QVERIFY(!QFileInfo::exists(stale));
    }

    void textOfNoChapterComesBackIntoTheEditor() {
        Folder f;
        { Run killed(f.run.path()); }
        // Nothing before the dash means text with no chapter; it is stamped five seconds ahead so
        // it is newer than the killed run's start.
        put(f.dir.backups(), QStringLiteral("-胶囊备份.ewd"), ewd(QStringLiteral("还没选章节时写的")),
            QDateTime::currentDateTime().addSecs(5));
        Run next(f.run.path());
        QVERIFY(next.offer());
        next.offer()->setChoice(0, RecoveryWindow::Choice::UseCopy);
        next.offer()->apply();
        // With no chapter file to write, the text lands in the editor and is left unsaved, so the
        // author decides where it goes.
        QCOMPARE(next.editor()->document().current()->toPlainText(), QStringLiteral("还没选章节时写的"));
        QVERIFY(next.editor()->isModified());
    }

    void theMenuItemShowsTheWorkingChaptersCopiesAndARestoreReachesTheChapterFile() {
        Folder f;
        Run run(f.run.path());
        // The backup browser is the last entry of the save menu.
        QCOMPARE(run.app->mainWindow()->menu()->entries(QStringLiteral("保存（&M）")).last(),
                 QStringLiteral("备份浏览"));

        // The author opens 第1章 from the catalog and writes in it.
        run.app->mainWindow()->menu()->action(yz::app::Command::ShowCatalog)->trigger();
        catalog::CatalogWindow* catalog = run.app->catalog()->catalogWindow();
        int item = -1;
        // Finds the catalog item whose path is the test's chapter file; the last match wins.
        for (int k = 0; k < catalog->model().itemCount(); ++k)
            if (catalog->commands().pathOf(k) == f.chapterFile)
                item = k;
        QVERIFY(item >= 0);
        catalog->model().setCurrentItem(item);
        // Refreshed after the selection, so the working chapter follows the current catalog item.
        run.app->chapter()->refresh();
        QCOMPARE(run.app->chapter()->workingChapter().chapter(), QStringLiteral("第1章"));
        // A manual copy dated a day back; it must still be listed, since the browser shows all
        // copies of the working chapter.
        put(f.dir.backups(), QStringLiteral("第1章-手动备份.ewd"), ewd(QStringLiteral("手动存下的旧文字")),
            QDateTime::currentDateTime().addDays(-1));

        run.app->mainWindow()->menu()->action(yz::app::Command::BackupBrowser)->trigger();
        BackupBrowser* browser = run.app->recovery()->browser();
        QVERIFY(browser && browser->isVisible());
        // First row holding the manual copy, or -1 if there is none.
        const int row = [&] {
            for (int r = 0; r < browser->model()->rowCount(); ++r)
                if (browser->model()->copyAt(r)->kind == BackupKind::Manual)
                    return r;
            return -1;
        }();
        QVERIFY(row >= 0);
        // Every row belongs to the working chapter, so the browser filters by chapter.
        for (int r = 0; r < browser->model()->rowCount(); ++r)
            QCOMPARE(browser->model()->copyAt(r)->chapter, QStringLiteral("第1章"));
        browser->selectRow(row);
        // Queued before restoreSelected(), which asks for confirmation and would otherwise find no
        // answer.
        run.prompter.queueAnswer(Answer::Yes);
        browser->restoreSelected();
        // Restored into the editor and saved into its own chapter file.
        QCOMPARE(run.editor()->document().current()->toPlainText(), QStringLiteral("手动存下的旧文字"));
        QCOMPARE(CopyReader::read(f.chapterFile).text, QStringLiteral("手动存下的旧文字"));
        // What comes back was written before: today's history counts none of
        // it, neither as written nor as pasted, nor when the restore is undone.
        auto today = [&] { return run.app->progress()->tracker()->history().day(run.clock.now().date()); };
        QCOMPARE(today().written, 0);
        QCOMPARE(today().pasted, 0);
        // Plain text restores as one edit: one undo takes it back.
        QTextDocument* sheet = run.editor()->document().current();
        QVERIFY(sheet->isUndoAvailable());
        // A single undo must bring back the chapter's text from before the restore.
        run.editor()->undo();
        QCOMPARE(sheet->toPlainText(), QStringLiteral("章节里的文字"));
        QCOMPARE(today().written, 0);
        QCOMPARE(today().pasted, 0);
    }

    // Deleted chapters are got back from 备份浏览 too: its "回收站…" shows
    // the catalog's 回收站.
    void theBrowserLeadsToTheRecycleBin() {
        QTemporaryDir dataHome; // never the machine's own trash
        // Saved so the machine's own setting can be put back once the bin window exists.
        const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        Folder f;
        Run run(f.run.path());
        run.app->mainWindow()->menu()->action(yz::app::Command::BackupBrowser)->trigger();
        BackupBrowser* browser = run.app->recovery()->browser();
        QVERIFY(browser);
        QVERIFY(!run.app->catalog()->recycleWindow());
        // The browser's button is found by its object name.
        browser->findChild<QPushButton*>(QStringLiteral("回收站按钮"))->click();
        catalog::RecycleWindow* bin = run.app->catalog()->recycleWindow();
        qputenv("XDG_DATA_HOME", oldDataHome);
        QVERIFY(bin && bin->isVisible());
        // A fresh data home means the bin has no entries.
        QVERIFY(bin->entries().isEmpty());
    }
};

QTEST_MAIN(TestRecoveryApp)
#include "test_recovery_app.moc"
