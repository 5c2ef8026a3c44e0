/*
 * Drives the outline features through the running program. Program builds one book with three
 * chapters, opens the catalog and picks items by their text. The tests check that the outline
 * panel follows the chapter held in the editor, writing typed outlines to the volume's file when
 * the chapter changes or the window closes. They also check that reordering in the outline view
 * reaches the catalog tree at once.
 */
#include "app_fixture.h"
#include "catalog/catalog_controller.h"
#include "catalog/catalog_model.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "catalog_outline.h"
#include "chapter/chapter_controller.h"
#include "fixture_tree.h"
#include "notes/outline/outline_commands.h"
#include "notes/outline/outline_file.h"
#include "notes/outline/outline_panel.h"
#include "notes/outline/outline_view.h"
#include "notes/outline/outline_view_model.h"

#include <QPlainTextEdit>

using namespace yz::notes;
using yz::app::Command;

namespace {

struct Program : AppFixture {
    Program() {
        makeTree(books(), {"书/卷一/第1章.ewd", "书/卷一/第2章.ewd", "书/卷一/第3章.ewd"});
        action(Command::ShowCatalog)->trigger();
        // The tree was made after the program started, so the catalog is told to reread it.
        app->catalog()->entriesChanged(QString()); // made after the start
    }
    QString books() const { return app->dataDir().books(); }
    QString volume() const { return books() + QStringLiteral("/书/卷一"); }
    yz::catalog::CatalogModel& tree() const { return app->catalog()->catalogWindow()->model(); }
    // Selects the first catalog item with this text; a missing text fails the test.
    void select(const QString& text) const {
        for (int k = 0; k < tree().itemCount(); ++k)
            if (tree().itemText(k) == text)
                return tree().setCurrentItem(k);
        QFAIL(qPrintable(text));
    }
    OutlinePanel* panel() const { return app->outline()->panel(); }
    QPlainTextEdit* chapterOutline() const { return panel()->editor(OutlineDraft::ChapterPart); }
};

} // namespace

class TestOutlineApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The panel shows the chapter the editor holds, not what the catalog
    // selects, and what was typed for one chapter is written when the
    // editor moves on to another and when the program closes.
    void panelFollowsTheEditorsChapter() {
        Program p;
        QVERIFY(p.panel()->isHidden());
        p.action(Command::OutlinePanel)->trigger();
        QVERIFY(p.panel()->isVisible());
        QVERIFY(p.action(Command::OutlinePanel)->isChecked());

        p.select(QStringLiteral("第1章"));
        // The chapter opens asynchronously, so the panel is polled until it follows.
        QTRY_COMPARE(p.panel()->draft().chapterPath(), p.volume() + QStringLiteral("/第1章.ewd"));
        p.chapterOutline()->setPlainText(QStringLiteral("下山"));
        // Selecting the book does not change the editor's chapter, so the panel keeps 第1章 and its
        // unsaved text.
        p.select(QStringLiteral("书")); // a selection, not a chapter in the editor
        QCoreApplication::processEvents();
        QCOMPARE(p.panel()->draft().chapterPath(), p.volume() + QStringLiteral("/第1章.ewd"));

        p.select(QStringLiteral("第2章"));
        QTRY_COMPARE(p.panel()->draft().chapterPath(), p.volume() + QStringLiteral("/第2章.ewd"));
        // Moving the editor to 第2章 writes 第1章's outline into the volume's outline file and empties
        // the panel.
        QCOMPARE(OutlineFile::read(p.volume()).entry(QStringLiteral("第1章")).outline,
                 QStringLiteral("下山"));
        QVERIFY(p.chapterOutline()->toPlainText().isEmpty());

        p.chapterOutline()->setPlainText(QStringLiteral("遇师姐"));
        // Closing the window writes 第2章's pending outline.
        QVERIFY(p.window()->close());
        QCOMPARE(OutlineFile::read(p.volume()).entry(QStringLiteral("第2章")).outline,
                 QStringLiteral("遇师姐"));
    }

    // A drag in the 大纲视图 shows in the open catalog at once.
    void viewReorderShowsInTheCatalog() {
        Program p;
        p.select(QStringLiteral("第1章"));
        p.action(Command::OutlineView)->trigger();
        OutlineView* view = p.app->outline()->view();
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->model()->book(), QStringLiteral("书"));
        QVERIFY(view->model()->moveChapter(0, 2, 0, 0));
        // After the move the catalog lists 第3章 before 第1章 and 第2章; one space of indent per level.
        QCOMPARE(outline(p.tree()), QStringList({"书", " 卷一", "  第3章", "  第1章", "  第2章"}));
        // The chapter being written stays selected.
        QCOMPARE(p.tree().itemText(p.tree().currentItem()), QStringLiteral("第1章"));
    }
};

QTEST_MAIN(TestOutlineApp)
#include "test_outline_app.moc"
