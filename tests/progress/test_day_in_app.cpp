// The author's day in the whole program: the status-bar field follows what
// is typed in the chapter the catalog opened, switching chapters adds
// nothing, a renamed chapter keeps its history, and the menu's tools work
// on the open chapter.
#include "app/application.h"
#include "app/command_line.h"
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
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/launcher.h"
#include "platform/scripted_prompter.h"
#include "progress/writing_history.h"
#include "progress/writing_progress.h"
#include "progress/writing_stats_window.h"
#include "progress/writing_tracker.h"
#include "publish/book_search_window.h"
#include "publish/export_dialog.h"
#include "publish/publish_commands.h"
#include "publish/sensitive_words_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace yz;

namespace {

const QDate kToday(2026, 12, 13);

// The date the fixed clock reports; today() reads history entries under this same date, so the two
// must agree.
struct Day {
    // Declared before the services and the application, so the directory is removed only after the
    // application has been destroyed and its files closed.
    QTemporaryDir run;
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    FixedClock clock{QDateTime(kToday, QTime(9, 0, 0))};
    FixedConnectivity connectivity{false};
    // Declared last, so it is destroyed first, while the prompter, launcher, clock and
    // connectivity it points to still exist.
    std::unique_ptr<app::Application> app;

    // Seeds the data folder with two saved chapters before the application starts, so the catalog
    // finds them and their text counts as old text rather than today's writing.
    Day() {
        // A separate prompter for seeding, so nothing said while the chapters are saved reaches
        // the prompter the tests script and read.
        ScriptedPrompter quiet;
        editor::DocumentEditor writer(&quiet);
        // Both chapters get the same five characters of text; one editor is reused, and each pass
        // overwrites its current document before saving under the next path.
        for (const char* rel : {"书甲/卷一/第1章.ewd", "书甲/卷一/第2章.ewd"}) {
            // The book and volume folders must exist before the chapter file can be saved into
            // them.
            QDir().mkpath(QFileInfo(path(QString::fromUtf8(rel))).path());
            writer.document().current()->setPlainText(QStringLiteral("旧文一二三"));
            writer.saveToPath(path(QString::fromUtf8(rel)));
        }
        app = std::make_unique<app::Application>(
            run.path(), app::AppServices{&prompter, &launcher, &clock, &connectivity});
        app->start();
    }
    // Every book path in these tests resolves under the books folder of the temporary run
    // directory.
    QString path(const QString& rel) const { return run.filePath(QStringLiteral("砚舟/书籍/") + rel); }
    editor::DocumentEditor* editor() const { return app->mainWindow()->editor(); }
    catalog::CatalogWindow* catalog() const { return app->catalog()->catalogWindow(); }
    QAction* action(yz::app::Command id) const { return app->mainWindow()->menu()->action(id); }
    QString field() const {
        // Reads the status-bar field by its object name, so the text is compared exactly as the
        // author sees it.
        return app->mainWindow()->findChild<QLabel*>(QStringLiteral("今日新增标签"))->text();
    }
    // Opens the catalog through the menu, then scans its items for the one whose path matches;
    // making that item current is what loads the chapter into the editor, as the first test
    // checks.
    void select(const QString& rel) const {
        action(yz::app::Command::ShowCatalog)->trigger();
        catalog::CatalogModel& model = catalog()->model();
        for (int k = 0; k < model.itemCount(); ++k) {
            if (catalog()->commands().pathOf(k) == path(rel)) {
                model.setCurrentItem(k);
                return;
            }
        }
        // QFAIL only returns from this helper; the calling test is already marked failed but keeps
        // running.
        QFAIL(qPrintable(rel));
    }
    // Typed at the end of the chapter.
    void type(const QString& text) const {
        // Moves the cursor to the end first, so the text is appended after the old text rather
        // than inserted where the cursor happened to be.
        QTextCursor end = editor()->textCursor();
        end.movePosition(QTextCursor::End);
        editor()->setTextCursor(end);
        editor()->insertText(2, QString(), text);
    }
    // Loads the history file afresh from disk, so it checks what the application wrote rather than
    // its in-memory state; a day or key with no entry gives a default Amount.
    progress::WritingHistory::Amount today(const QString& key) const {
        progress::WritingHistory h;
        h.load(run.filePath(QStringLiteral("砚舟/写作记录.txt")));
        return h.days().value(kToday).value(key);
    }
};

} // namespace

class TestDayInApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsPerChapterAndFollowsTheCatalog();
    void toolsOnTheOpenChapter();
    void windowsSpeakChinese();
    void exportOptions_data();
    void exportOptions();
};

// Traces the count: chapter 1 already holds five old characters, typing four new ones gives 4;
// opening chapter 2 leaves 4, and two more characters there give 6.
void TestDayInApp::countsPerChapterAndFollowsTheCatalog() {
    Day day;
    QTRY_COMPARE(day.field(), QStringLiteral("今日新增：0 / 目标 未设"));
    day.select(QStringLiteral("书甲/卷一/第1章.ewd"));
    QCOMPARE(day.editor()->document().current()->toPlainText(), QStringLiteral("旧文一二三"));
    day.type(QStringLiteral("新写四字"));
    QTRY_COMPARE(day.field(), QStringLiteral("今日新增：4 / 目标 未设"));

    // Opening the other chapter adds nothing; writing there is its own.
    day.select(QStringLiteral("书甲/卷一/第2章.ewd"));
    QTRY_COMPARE(day.field(), QStringLiteral("今日新增：4 / 目标 未设"));
    day.type(QStringLiteral("又两"));
    QTRY_COMPARE(day.field(), QStringLiteral("今日新增：6 / 目标 未设"));

    // Renaming the chapter in the catalog carries its history along.
    day.catalog()->findChild<QLineEdit*>(QStringLiteral("名称编辑框"))->setText(QStringLiteral("楔子"));
    QTest::mouseClick(day.catalog()->findChild<QAbstractButton*>(QStringLiteral("确认修改按钮")),
                      Qt::LeftButton);
    QVERIFY(QFileInfo::exists(day.path(QStringLiteral("书甲/卷一/楔子.ewd"))));
    day.type(QStringLiteral("三"));

    // The goal set in "写作统计" shows in the field.
    day.action(yz::app::Command::WritingStats)->trigger();
    progress::WritingStatsWindow* stats = day.app->progress()->statsWindow();
    QVERIFY(stats && stats->isVisible());
    // The goal is set on the tracker directly; the window only has to be open for the field to
    // pick it up.
    day.app->progress()->tracker()->setGoal(3000);
    QTRY_COMPARE(day.field(), QStringLiteral("今日新增：7 / 目标 3000"));

    // Closing the program writes the history.
    day.app->mainWindow()->close();
    QCOMPARE(day.today(QStringLiteral("书甲/卷一/第1章")).written, 4);
    QCOMPARE(day.today(QStringLiteral("书甲/卷一/楔子")).written, 3);
    // Chapter 2 has no entry under its old name after the rename, so the default amount's written
    // count is zero.
    QVERIFY(!day.today(QStringLiteral("书甲/卷一/第2章")).written);
}

void TestDayInApp::toolsOnTheOpenChapter() {
    Day day;
    day.select(QStringLiteral("书甲/卷一/第1章.ewd"));
    // ASCII punctuation and four newlines in a row, so typesetting has something to change.
    day.type(QStringLiteral(",好!\n\n\n\n再来\n\n三段"));
    // Taken after typing, so the comparison below sees only what typesetting adds.
    const qint64 before = day.app->progress()->tracker()->todayWritten();
    day.action(yz::app::Command::Typeset)->trigger();
    QTextDocument* text = day.editor()->document().current();
    // Typesetting made the comma and exclamation mark full-width, reduced the four newlines to one
    // blank line and indented each paragraph with two full-width spaces.
    QCOMPARE(text->toPlainText(), QStringLiteral("　　旧文一二三，好！\n\n　　再来\n\n　　三段"));
    // Typesetting is nobody's writing, and one undo takes it back.
    QCOMPARE(day.app->progress()->tracker()->todayWritten(), before);
    // A single undo brings back the typed text exactly, so typesetting went in as one editing
    // step.
    day.editor()->undo();
    QCOMPARE(text->toPlainText(), QStringLiteral("旧文一二三,好!\n\n\n\n再来\n\n三段"));

    // Export from the menu's command: the open chapter as it stands in the editor.
    const QString out = day.run.filePath(QStringLiteral("书甲.txt"));
    // Answers in advance the file prompt the export raises.
    day.prompter.queueFile(out);
    QVERIFY(day.app->publish()->runExport(QStringLiteral("书甲"), QString(),
                                          publish::BookExport::Format::TxtUtf8));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString exported = QString::fromUtf8(file.readAll());
    // The export reflects the editor after the undo: untypeset text, the chapter name and a blank
    // line before it, and every newline written as CRLF, including the four in a row.
    QVERIFY(exported.contains(QStringLiteral("第1章\r\n\r\n旧文一二三,好!\r\n\r\n\r\n\r\n再来\r\n\r\n三段")));
    // Both chapters of the book are counted in the closing message.
    QCOMPARE(day.prompter.messageTexts().last(), QStringLiteral("已导出 2 章到“%1”。").arg(out));
}

// Every control of the new windows has a Chinese name and a description for
// a screen reader (the parts of a control, such as a table's header, are
// read through it).
void TestDayInApp::windowsSpeakChinese() {
    Day day;
    for (yz::app::Command item : {yz::app::Command::WritingStats, yz::app::Command::ExportBook,
                                  yz::app::Command::BookSearch, yz::app::Command::SensitiveWords})
        day.action(item)->trigger();
    const QList<QWidget*> windows{day.app->progress()->statsWindow(), day.app->publish()->exportDialog(),
                                  day.app->publish()->searchWindow(), day.app->publish()->sensitiveWindow()};
    // Matches any Han character; a name passes if it contains at least one.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QStringList faults;
    for (QWidget* window : windows) {
        QVERIFY(window && window->isVisible());
        // All descendants are checked, not only direct children.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const bool interactive = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                                     qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                                     qobject_cast<QAbstractItemView*>(w);
            // Skips widgets that are not interactive, that are hidden inside the window, or whose
            // parent is a line edit, spin box, combo box or item view, since such a child is part
            // of that control and is read through it.
            if (!interactive || !w->isVisibleTo(window) || qobject_cast<QLineEdit*>(w->parentWidget()) ||
                qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
                qobject_cast<QComboBox*>(w->parentWidget()) ||
                qobject_cast<QAbstractItemView*>(w->parentWidget()))
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            if (!a->text(QAccessible::Name).contains(han) || a->text(QAccessible::Description).isEmpty())
                faults << window->objectName() + QLatin1Char('/') + w->objectName() + QLatin1Char(' ') +
                              QString::fromLatin1(w->metaObject()->className());
        }
    }
    // All faults are gathered before failing, so a single run lists every unnamed control.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Each row gives the arguments and the expected target, format and output path, or an expected
// error.
void TestDayInApp::exportOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("fails");
    QTest::newRow("whole") << QStringList{"--data",   "d",    "--export", "书",
                                          "--format", "epub", "--out",    "b.epub"}
                           << "书"
                           << "epub"
                           << "b.epub" << false;
    // When no format is given the parsed format stays empty.
    QTest::newRow("volume, format left out")
        << QStringList{"--export", "书/卷一", "--out", "v.txt"} << "书/卷一"
        << ""
        << "v.txt" << false;
    // Asking for an export without an output file is an error.
    QTest::newRow("no file") << QStringList{"--export", "书"} << ""
                             << ""
                             << "" << true;
    QTest::newRow("value missing") << QStringList{"--export"} << ""
                                   << ""
                                   << "" << true;
    // A format without an export is an error.
    QTest::newRow("format alone") << QStringList{"--format", "txt"} << ""
                                  << ""
                                  << "" << true;
    // Without an export there is no error, and all three export fields stay empty.
    QTest::newRow("no export") << QStringList{"--data", "d"} << ""
                               << ""
                               << "" << false;
}

void TestDayInApp::exportOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, target);
    QFETCH(QString, format);
    QFETCH(QString, out);
    QFETCH(bool, fails);
    // The program name goes in the first slot, as in a real argument list.
    arguments.prepend(QStringLiteral("yanzhou"));
    const app::CommandLine line = app::CommandLine::parse(arguments);
    QCOMPARE(!line.error.isEmpty(), fails);
    // The export fields are compared only when parsing succeeded.
    if (!fails) {
        QCOMPARE(line.exportTarget, target);
        QCOMPARE(line.exportFormat, format);
        QCOMPARE(line.exportOut, out);
    }
}

QTEST_MAIN(TestDayInApp)
#include "test_day_in_app.moc"
