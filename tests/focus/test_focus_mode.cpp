// 专注模式 and 小黑屋 in the whole program, offscreen: what the window shows
// and gives back, typewriter scrolling, and sittings that ask before letting
// the author go, recorded and shown in 写作统计.
#include "../shell/app_fixture.h"

#include "catalog/catalog_controller.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "editor/page/page_view.h"
#include "editor/page_facet.h"
#include "focus/dark_room.h"
#include "focus/focus_mode.h"
#include "focus/sitting_dialog.h"
#include "focus/typewriter_scroller.h"
#include "platform/data_dir.h"
#include "progress/sitting_log.h"
#include "progress/writing_progress.h"
#include "progress/writing_stats_window.h"

#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>

using namespace yz;
using app::Command;
using progress::SittingRecord;

namespace {

struct Focus : AppFixture {
    focus::FocusMode* mode() const { return app->focusMode(); }
    focus::DarkRoom* room() const { return app->darkRoom(); }
    editor::PageView* view() const { return editor()->pageView(); }

    // Starts a sitting through the menu, the dialog filled in as the author would.
    void startSitting(focus::Sitting::Kind kind, int amount) {
        focusText();
        room()->setDialogRunner([kind, amount](focus::SittingDialog& dialog) {
            const bool words = kind == focus::Sitting::Kind::Words;
            (words ? dialog.wordsChoice() : dialog.minutesChoice())->setChecked(true);
            (words ? dialog.wordsBox() : dialog.minutesBox())->setValue(amount);
            return int(QDialog::Accepted);
        });
        action(Command::DarkRoom)->trigger();
        QVERIFY(mode()->isActive());
        QVERIFY(room()->isRunning());
    }
    void type(const QString& text) {
        QTest::keyClicks(editor()->textView(), text);
        QCoreApplication::processEvents();
    }
    QList<SittingRecord> sittings() const {
        progress::SittingLog log;
        if (!log.load(app->dataDir().sittingHistory()))
            return {};
        return log.sittings();
    }
    // The caret line's middle, from the middle of the page view, in pixels.
    int caretOffCentre() const {
        QTest::qWait(20); // the scroll follows the layout of what was typed
        const int y = view()->mapFromScene(view()->caretRect().center()).y();
        return std::abs(y - view()->viewport()->height() / 2);
    }
};

} // namespace

class TestFocusMode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // F11 in, Esc out: everything the window showed comes back as it was,
    // in the size and place it had; the page fills the screen meanwhile.
    void enteringAndLeavingRestoresTheWindow() {
        Focus f;
        app::MainWindow* w = f.window();
        auto* dock = new QDockWidget(QStringLiteral("dock"), w);
        w->addDockWidget(Qt::LeftDockWidgetArea, dock);
        QToolBar* bar = w->addToolBar(QStringLiteral("bar"));
        auto* hiddenDock = new QDockWidget(QStringLiteral("hidden"), w);
        w->addDockWidget(Qt::RightDockWidgetArea, hiddenDock);
        hiddenDock->hide();
        w->showNormal();
        w->setGeometry(60, 70, 700, 500);
        QCoreApplication::processEvents();
        const QRect before = w->geometry();
        const QRect editorBefore = f.editor()->geometry();
        catalog::EdgeButtonWindow* edge = f.app->catalog()->edgeButton();
        QVERIFY(edge && edge->isVisible());
        f.editor()->pageFacet()->setBackgroundColor(0x00C0FFEE); // a colour of the author's

        QTest::keyClick(f.focusText(), Qt::Key_F11);
        QVERIFY(f.mode()->isActive());
        QVERIFY(w->isFullScreen());
        QVERIFY(f.action(Command::FocusMode)->isChecked());
        for (QWidget* gone :
             {static_cast<QWidget*>(w->menuBar()), static_cast<QWidget*>(w->statusBar()),
              static_cast<QWidget*>(dock), static_cast<QWidget*>(bar), static_cast<QWidget*>(edge)})
            QVERIFY2(!gone->isVisible(), qPrintable(gone->objectName()));
        QCOMPARE(f.editor()->geometry(), w->centralWidget()->rect());
        QCOMPARE(f.view()->deskColour(), f.editor()->pageFacet()->backgroundColor());
        QVERIFY(f.mode()->corner()->isVisible());
        QVERIFY(f.mode()->corner()->text().startsWith(QStringLiteral("今日新增：0 / 目标")));

        // The pointer at the top edge brings the menu back, away again hides it.
        QTest::mouseMove(f.view()->viewport(), f.view()->viewport()->mapFrom(w, QPoint(300, 1)));
        QVERIFY(w->menuBar()->isVisible());
        QTest::mouseMove(f.view()->viewport(), f.view()->viewport()->mapFrom(w, QPoint(300, 300)));
        QVERIFY(!w->menuBar()->isVisible());
        QTest::mouseMove(f.view()->viewport(),
                         f.view()->viewport()->mapFrom(w, QPoint(300, w->height() - 1)));
        QVERIFY(w->statusBar()->isVisible());

        QTest::keyClick(f.editor()->textView(), Qt::Key_Escape);
        QVERIFY(!f.mode()->isActive());
        QVERIFY(!w->isFullScreen());
        QTRY_COMPARE(w->geometry(), before);
        QVERIFY(w->menuBar()->isVisible() && w->statusBar()->isVisible());
        QVERIFY(dock->isVisible() && bar->isVisible() && !hiddenDock->isVisible());
        QVERIFY(edge->isVisible());
        QVERIFY(!f.mode()->corner()->isVisible());
        // The page goes back where it was, beside the docked panel (whose
        // width the dock layout may settle a few pixels apart).
        QCOMPARE(f.editor()->geometry().topLeft(), editorBefore.topLeft());
        QCOMPARE(f.editor()->geometry().height(), editorBefore.height());
        QVERIFY(qAbs(f.editor()->geometry().width() - editorBefore.width()) <= 8);
        QVERIFY(w->centralWidget()->rect().contains(f.editor()->geometry()));
        QVERIFY(!f.action(Command::FocusMode)->isChecked());

        // A maximised window comes back maximised, through F11 both ways.
        w->showMaximized();
        QTest::keyClick(f.focusText(), Qt::Key_F11);
        QVERIFY(f.mode()->isActive());
        QTest::keyClick(f.editor()->textView(), Qt::Key_F11);
        QVERIFY(!f.mode()->isActive());
        QVERIFY(w->isMaximized() && !w->isFullScreen());
    }

    // Esc that something on the page wants (an open menu) does not leave.
    void escForAPopupStays() {
        Focus f;
        f.mode()->enter();
        QMenu* menu = f.view()->createTextMenu(f.window());
        menu->popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(f.mode()->isActive());
        delete menu;
    }

    // In focus mode the caret's line stays in the middle of the view while
    // typing, from the first line to far down the text; outside it the page
    // is left where it is unless the author turned it on there too.
    void typewriterKeepsTheCaretLineInTheMiddle() {
        Focus f;
        QVERIFY(!f.mode()->typewriter()->isEnabled());
        f.focusText();
        QTest::keyClick(f.editor()->textView(), Qt::Key_F11);
        QVERIFY(f.mode()->typewriter()->isEnabled());
        QVERIFY(f.action(Command::Typewriter)->isChecked());
        f.type(QStringLiteral("first"));
        QTRY_VERIFY(f.caretOffCentre() <= 2);
        for (int line = 0; line < 80; ++line) {
            f.type(QStringLiteral("line %1").arg(line));
            QTest::keyClick(f.editor()->textView(), Qt::Key_Return);
        }
        QTRY_VERIFY(f.caretOffCentre() <= 2);
        QTest::keyClick(f.editor()->textView(), Qt::Key_Up);
        QTest::keyClick(f.editor()->textView(), Qt::Key_Up);
        QTRY_VERIFY(f.caretOffCentre() <= 2);

        // Turned off in focus mode, it stays off there next time, and is kept.
        f.action(Command::Typewriter)->trigger();
        QVERIFY(!f.mode()->typewriter()->isEnabled());
        QTest::keyClick(f.editor()->textView(), Qt::Key_Escape);
        QVERIFY(!f.mode()->isActive());
        QCOMPARE(f.view()->verticalMargin(), 0.0);
        const focus::FocusSettings kept =
            focus::FocusSettings::read(f.app->dataDir().inData(QStringLiteral("设置/专注模式.ini")));
        QVERIFY(!kept.typewriterInFocus && !kept.typewriterOutside);
        // Outside focus mode the author may turn it on.
        f.action(Command::Typewriter)->trigger();
        QVERIFY(f.mode()->typewriter()->isEnabled());
        QTest::keyClick(f.editor()->textView(), Qt::Key_Up);
        QTRY_VERIFY(f.caretOffCentre() <= 2);
    }

    // A goal of words: leaving early asks, showing what is left, and the
    // default answer keeps the author in; once met he is told so, and goes
    // freely. The sitting is recorded as met and shown in 写作统计.
    void goalInWords() {
        Focus f;
        f.focusText();
        f.startSitting(focus::Sitting::Kind::Words, 10);
        QCOMPARE(int(f.sittings().size()), 1); // kept from its start
        QCOMPARE(f.sittings().first().ending, SittingRecord::Ending::Open);
        f.type(QStringLiteral("abcd"));
        QTest::keyClick(f.editor()->textView(), Qt::Key_F11);
        QVERIFY(f.mode()->isActive());
        QCOMPARE(int(f.prompter.shown().size()), 1);
        const MessageRequest& asked = f.prompter.shown().last().message;
        QVERIFY2(asked.text.contains(QStringLiteral("还差 6 字")), qPrintable(asked.text));
        QCOMPARE(asked.defaultButton, std::optional<Answer>(Answer::Yes));
        QCOMPARE(asked.yesText, QStringLiteral("继续写作"));
        // 继续写作 pressed, and Esc: still in.
        f.prompter.queueAnswer(Answer::Yes);
        QTest::keyClick(f.editor()->textView(), Qt::Key_Escape);
        QVERIFY(f.mode()->isActive());
        QCOMPARE(int(f.prompter.shown().size()), 2);

        f.mode()->refreshCorner();
        QVERIFY2(f.mode()->corner()->text().contains(QStringLiteral("小黑屋：已写 4 / 10 字，还差 6 字")),
                 qPrintable(f.mode()->corner()->text()));
        f.type(QStringLiteral("efghij")); // pasted text would not count; typed does
        QTRY_VERIFY(f.mode()->notice()->isVisible());
        QVERIFY(f.mode()->notice()->text().contains(QStringLiteral("达成")));
        QTest::keyClick(f.editor()->textView(), Qt::Key_F11);
        QVERIFY(!f.mode()->isActive());
        QCOMPARE(int(f.prompter.shown().size()), 2); // nothing asked
        QVERIFY(!f.room()->isRunning());

        const QList<SittingRecord> kept = f.sittings();
        QCOMPARE(int(kept.size()), 1);
        QCOMPARE(kept.first().words, qint64(10));
        QVERIFY(kept.first().met);
        QCOMPARE(kept.first().ending, SittingRecord::Ending::Left);

        f.action(Command::WritingStats)->trigger();
        progress::WritingStatsWindow* stats = f.app->progress()->statsWindow();
        QVERIFY(stats);
        QCOMPARE(stats->sittingsSummary()->text(), QStringLiteral("小黑屋：共 1 次，达成目标 1 次"));
        QCOMPARE(stats->sittingsTable()->rowCount(), 1);
        QCOMPARE(stats->sittingsTable()->item(0, 1)->text(), QStringLiteral("10 字"));
        QCOMPARE(stats->sittingsTable()->item(0, 4)->text(), QStringLiteral("达成"));
    }

    // A goal of minutes on the program's clock: closing the window early
    // asks too, and 继续写作 keeps it open; 强制退出 needs its confirmation,
    // whose default stays; confirmed, the sitting ends, recorded as forced
    // and not met.
    void goalInMinutesAndForcedExit() {
        Focus f;
        f.startSitting(focus::Sitting::Kind::Minutes, 30);
        f.clock.set(f.clock.now().addSecs(12 * 60));
        f.prompter.queueAnswer(Answer::Yes);
        QVERIFY(!f.window()->close());
        QVERIFY(f.window()->isVisible() && f.room()->isRunning());
        QVERIFY2(f.prompter.messageTexts().last().contains(QStringLiteral("还差 18 分钟")),
                 qPrintable(f.prompter.messageTexts().last()));

        // 强制退出..., then the confirmation left at its default.
        f.prompter.queueAnswer(Answer::No);
        f.prompter.queueAnswer(Answer::No);
        QTest::keyClick(f.editor()->textView(), Qt::Key_F11);
        QVERIFY(f.mode()->isActive());
        const MessageRequest& confirm = f.prompter.shown().last().message;
        QVERIFY(confirm.text.contains(QStringLiteral("未达成")));
        QCOMPARE(confirm.defaultButton, std::optional<Answer>(Answer::No));
        QCOMPARE(confirm.yesText, QStringLiteral("强制退出"));

        f.prompter.queueAnswer(Answer::No);
        f.prompter.queueAnswer(Answer::Yes);
        QTest::keyClick(f.editor()->textView(), Qt::Key_F11);
        QVERIFY(!f.mode()->isActive());
        const QList<SittingRecord> kept = f.sittings();
        QCOMPARE(int(kept.size()), 1);
        QVERIFY(!kept.first().met);
        QCOMPARE(kept.first().ending, SittingRecord::Ending::Forced);
        QCOMPARE(kept.first().minutes, qint64(12));
        QCOMPARE(kept.first().kind, SittingRecord::GoalKind::Minutes);

        // The time is up in the next one: the notice comes on the clock alone.
        f.startSitting(focus::Sitting::Kind::Minutes, 5);
        f.clock.set(f.clock.now().addSecs(5 * 60));
        QTRY_VERIFY_WITH_TIMEOUT(f.mode()->notice()->isVisible(), 3000);
        const qsizetype asked = f.prompter.shown().size();
        QTest::keyClick(f.editor()->textView(), Qt::Key_Escape);
        QVERIFY(!f.mode()->isActive());
        QCOMPARE(f.prompter.shown().size(), asked);
        QVERIFY(f.sittings().last().met);
    }

    // The program ending from outside during a sitting (what SIGTERM does)
    // asks nothing and writes the sitting down as ended by the program.
    void endingFromOutsideAsksNothing() {
        Focus f;
        f.focusText();
        f.startSitting(focus::Sitting::Kind::Words, 500);
        f.type(QStringLiteral("abc"));
        f.app->endWithoutAsking();
        QCOMPARE(int(f.prompter.shown().size()), 0);
        QCOMPARE(int(f.sittings().size()), 1);
        QCOMPARE(f.sittings().first().ending, SittingRecord::Ending::ProgramEnded);
        QCOMPARE(f.sittings().first().words, qint64(3));
    }
};

QTEST_MAIN(TestFocusMode)
#include "test_focus_mode.moc"
