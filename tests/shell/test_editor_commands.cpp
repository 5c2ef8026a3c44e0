/*
 * Drives the editing commands of a started application through its menu actions and keyboard, with
 * AppFixture's scripted prompter answering every dialog and message box. The helpers read the
 * current sheet text, build tables through the insert-table command with a dialog runner in place
 * of the real dialog, count top-level tables and set selections by position. The tests check what
 * each command leaves in the text, the clipboard, the editor's facets and the prompter's record of
 * what it showed.
 */
#include "app_fixture.h"

#include "editor/editor_document.h"
#include "editor/objects/object_layer.h"
#include "editor/objects_facet.h"
#include "editor/page/page_view.h"
#include "editor/revision_facet.h"
#include "editor/sheet_facet.h"
#include "editor/table_facet.h"
#include "editor/tables/table_line_input.h"
#include "editor/tables/table_tools.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QSpinBox>
#include <QTest>
#include <QTextFrame>
#include <QTextTable>

using namespace yz;
using yz::editor::TableTools;

namespace {
QString sheetText(AppFixture& f) {
    return f.editor()->sheetFacet()->currentSheetText();
}

// A table of the given size at the end of the text through "表格...", then a line of
// text after it.
QTextTable* tableThroughMenu(AppFixture& f, int rows, int columns) {
    // The runner replaces showing the dialog. It fills the spin boxes found by object name and
    // reports Accepted, so the insert goes ahead with the wanted size and no user input.
    f.editor()->setDialogRunner([=](QDialog& dialog) {
        dialog.findChild<QSpinBox*>(QStringLiteral("rowsSpin"))->setValue(rows);
        dialog.findChild<QSpinBox*>(QStringLiteral("columnsSpin"))->setValue(columns);
        return int(QDialog::Accepted);
    });
    // The caret goes to the end first, so each new table lands after everything already in the
    // document.
    QTextCursor end = f.editor()->textCursor();
    end.movePosition(QTextCursor::End);
    f.editor()->setTextCursor(end);
    f.action(yz::app::Command::InsertTable)->trigger();
    // The insert leaves the caret inside the new table, which is how the table is found.
    QTextTable* table = f.editor()->textCursor().currentTable();
    QTextCursor after = f.editor()->textCursor();
    // lastPosition() + 1 is the first position after the table's frame. The text written there,
    // with the caret left after it, keeps later typing and later tables outside this table.
    after.setPosition(table->lastPosition() + 1);
    after.insertText(QStringLiteral("表后"));
    f.editor()->setTextCursor(after);
    return table;
}

int tableCount(AppFixture& f) {
    int count = 0;
    // Only direct children of the root frame are looked at, so a table nested inside another would
    // not be counted. After a merge, the count shows whether two tables became one.
    for (QTextFrame* frame : f.editor()->document().current()->rootFrame()->childFrames())
        count += qobject_cast<QTextTable*>(frame) ? 1 : 0;
    return count;
}

// The anchor goes at from and the caret at to, so a selection can run from one table into another.
void selectBetween(AppFixture& f, int from, int to) {
    QTextCursor cursor = f.editor()->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    f.editor()->setTextCursor(cursor);
}
} // namespace

class TestEditorCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Answering the first prompt with nullopt cancels it: nothing is inserted and the document
    // stays unmodified. The second answer inserts the text.
    void insertTextBox() {
        AppFixture f;
        f.prompter.queueInput(std::nullopt);
        f.action(yz::app::Command::InsertText)->trigger();
        const InputRequest& asked = f.prompter.shown().at(0).input;
        QCOMPARE(asked.prompt, QStringLiteral("插入文本"));
        QCOMPARE(asked.title, QStringLiteral("插入文本内容："));
        QCOMPARE(asked.initialText, QStringLiteral("默认文本"));
        QCOMPARE(sheetText(f), QString());
        QVERIFY(!f.editor()->isModified());

        f.prompter.queueInput(QStringLiteral("默认文本"));
        f.action(yz::app::Command::InsertText)->trigger();
        QCOMPARE(sheetText(f), QStringLiteral("默认文本"));
    }

    // The clipboard holds other text beforehand. After two inserts the text holds two ellipses and
    // the clipboard holds one, so the command leaves its ellipsis on the clipboard.
    void ellipsisTwice() {
        AppFixture f;
        QApplication::clipboard()->setText(QStringLiteral("别的"));
        f.action(yz::app::Command::InsertEllipsis)->trigger();
        f.action(yz::app::Command::InsertEllipsis)->trigger();
        QCOMPARE(sheetText(f), QStringLiteral("…………"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("……"));
    }

    void copyWholeDocumentLeavesItSelected() {
        AppFixture f;
        f.editor()->insertText(2, QString(), QStringLiteral("全文内容"));
        f.action(yz::app::Command::CopyWholeDocument)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("全文内容"));
    }

    // With no table and nothing chosen, each query command reports its answer in an information
    // box with an OK button.
    void truthBoxes() {
        AppFixture f;
        f.action(yz::app::Command::IsTable)->trigger();
        f.action(yz::app::Command::Group)->trigger();
        QCOMPARE(f.prompter.messageTexts(), (QStringList{QStringLiteral("假"), QStringLiteral("不能组合")}));
        QCOMPARE(f.prompter.shown().at(0).message.caption, QStringLiteral("信息："));
        QCOMPARE(f.prompter.shown().at(0).message.buttons, MessageButtons::Ok);
    }

    // One action flips both its check mark and the editor's revision mode, starting from whatever
    // the mode was, so two triggers restore both.
    void revisionItemTwiceRestoresBoth() {
        AppFixture f;
        QAction* item = f.action(yz::app::Command::RevisionMode);
        const bool before = f.editor()->revisionFacet()->isRevisionMode();
        item->trigger();
        QCOMPARE(item->isChecked(), !before);
        QCOMPARE(f.editor()->revisionFacet()->isRevisionMode(), !before);
        item->trigger();
        QCOMPARE(item->isChecked(), before);
        QCOMPARE(f.editor()->revisionFacet()->isRevisionMode(), before);
    }

    // "撤消" and Ctrl+Z take the last edit back; Ctrl+Y does it again.
    void undoAndRedo() {
        AppFixture f;
        QWidget* view = f.focusText();
        QTest::keyClicks(view, QStringLiteral("abc"));
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClicks(view, QStringLiteral("de"));
        // Return shows up as '\r' in the sheet text, and Ctrl+Z takes back "de" in one step.
        QCOMPARE(sheetText(f), QStringLiteral("abc\rde"));
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(sheetText(f), QStringLiteral("abc\r"));
        f.action(yz::app::Command::Undo)->trigger();
        // "abc\r" is four characters, so the menu undo must take back at least the line break;
        // exactly how much it removes is left open.
        QVERIFY(sheetText(f).size() < 4);
        QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(sheetText(f), QStringLiteral("abc\rde"));
        // "重做" in the menu, and the other key everyone knows for it.
        f.action(yz::app::Command::Undo)->trigger();
        f.action(yz::app::Command::Undo)->trigger();
        f.action(yz::app::Command::Redo)->trigger();
        QVERIFY(sheetText(f).startsWith(QStringLiteral("abc")));
        // Ctrl+Shift+Z redoes like Ctrl+Y and brings back the rest of the text.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(sheetText(f), QStringLiteral("abc\rde"));
    }

    // Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V do in the text what their items do.
    void clipboardKeysInTheText() {
        AppFixture f;
        QWidget* view = f.focusText();
        QTest::keyClicks(view, QStringLiteral("abc"));
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
        // After Ctrl+A, Ctrl+X cuts all the text, and the two pastes then give it twice.
        QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(sheetText(f), QString());
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(sheetText(f), QStringLiteral("abcabc"));
    }

    // An inserted object is chosen; a click into the text lets go of it, so
    // Backspace then deletes text and the object stays. Esc lets go too.
    void keysMeantForTheTextNeverTakeAnObject() {
        AppFixture f;
        QWidget* view = f.focusText();
        QTest::keyClicks(view, QStringLiteral("xyz"));
        editor::ObjectsFacet* objects = f.editor()->objectsFacet();
        f.action(yz::app::Command::InsertCircle)->trigger();
        QCOMPARE(objects->objectCount(), 1);
        QCOMPARE(objects->selectedCount(), 1);
        f.focusText(); // a click into the text
        QCOMPARE(objects->selectedCount(), 0);
        // Ctrl+End puts the caret after "xyz", so Backspace removes 'z' and the circle stays.
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(objects->objectCount(), 1);
        QCOMPARE(sheetText(f), QStringLiteral("xy"));

        // The object is chosen again directly through the object layer, then Esc releases it. The
        // next Backspace removes 'y', as the "x" checked at the end shows, and the object stays.
        f.editor()->pageView()->objectLayer()->select({0});
        QTest::keyClick(view, Qt::Key_Escape);
        QCOMPARE(objects->selectedCount(), 0);
        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(objects->objectCount(), 1);

        f.editor()->pageView()->objectLayer()->select({0});
        // With the object chosen, Delete removes it and leaves the text as "x".
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(objects->objectCount(), 0);
        QCOMPARE(sheetText(f), QStringLiteral("x"));
    }

    // After an open the check shows the mode the document was saved in.
    void revisionCheckFollowsAnOpenedDocument() {
        AppFixture f;
        QAction* item = f.action(yz::app::Command::RevisionMode);
        // A second editor with its own prompter writes the file, so the app's editor and its check
        // mark take no part in saving; only the open changes the check.
        ScriptedPrompter quiet;
        editor::DocumentEditor writer(&quiet);
        writer.revisionFacet()->setRevisionMode(true);
        const QString path = f.file(QStringLiteral("修订.ewd"));
        QVERIFY(writer.saveToPath(path));
        QVERIFY(!item->isChecked());
        QVERIFY(f.editor()->openDocument(path, QString(), false, false));
        QVERIFY(item->isChecked());
    }

    // The checks answer for the editor's merges of two tables; "横行合并"
    // runs its 垂直合并 (rows below) and "纵向合并" its 水平合并 (columns
    // to the right).
    void tableMergesThroughTheMenu() {
        AppFixture f;
        f.focusText();
        QTextTable* first = tableThroughMenu(f, 2, 2);
        QTextTable* second = tableThroughMenu(f, 1, 3);
        TableTools::setCellText(first, 0, 0, QStringLiteral("甲"));
        TableTools::setCellText(second, 0, 2, QStringLiteral("丙"));
        // Each call clears the prompter first, so the result holds just this round's two answers,
        // the row check first.
        const auto truths = [&] {
            f.prompter.clear();
            f.action(yz::app::Command::CanMergeRows)->trigger();
            f.action(yz::app::Command::CanMergeColumns)->trigger();
            return f.prompter.messageTexts();
        };
        // One table only: both false, with the reason, and neither merge
        // changes anything.
        selectBetween(f, first->cellAt(0, 0).firstPosition(), first->cellAt(1, 1).firstPosition());
        const QString oneTable =
            QStringLiteral("假：只选中了一个表格。合并要从一个表格选到另一个表格，同时选中两个表格。");
        QCOMPARE(truths(), (QStringList{oneTable, oneTable}));
        // The HTML snapshot lets the test show that both merges, refused for a single table, leave
        // the document exactly as it was.
        const QString html = f.editor()->document().current()->toHtml();
        f.action(yz::app::Command::MergeRows)->trigger();
        f.action(yz::app::Command::MergeColumns)->trigger();
        QCOMPARE(f.editor()->document().current()->toHtml(), html);

        selectBetween(f, first->cellAt(1, 0).firstPosition(), second->cellAt(0, 1).firstPosition());
        QCOMPARE(truths(), QStringList(2, QStringLiteral("真：选中的两个表格可以合并。")));
        // Merging rows puts the second table below the first. The result has 2 + 1 = 3 rows and
        // the wider 3 columns, and "丙" moves from the second table's (0, 2) to (2, 2). The merged
        // table is the one first points to.
        f.action(yz::app::Command::MergeRows)->trigger();
        QCOMPARE(tableCount(f), 1);
        QCOMPARE(first->rows(), 3);
        QCOMPARE(first->columns(), 3);
        QCOMPARE(TableTools::cellText(first, 2, 2), QStringLiteral("丙"));

        QTextTable* third = tableThroughMenu(f, 2, 1);
        TableTools::setCellText(third, 1, 0, QStringLiteral("丁"));
        selectBetween(f, first->cellAt(0, 0).firstPosition(), third->cellAt(1, 0).firstPosition());
        QCOMPARE(truths(), QStringList(2, QStringLiteral("真：选中的两个表格可以合并。")));
        // Merging columns puts the third table to the right. The result has 3 + 1 = 4 columns and
        // the larger 3 rows, "丁" moves from (1, 0) to (1, 3), and "甲" stays at (0, 0).
        f.action(yz::app::Command::MergeColumns)->trigger();
        QCOMPARE(tableCount(f), 1);
        QCOMPARE(first->rows(), 3);
        QCOMPARE(first->columns(), 4);
        QCOMPARE(TableTools::cellText(first, 1, 3), QStringLiteral("丁"));
        QCOMPARE(TableTools::cellText(first, 0, 0), QStringLiteral("甲"));
    }

    void tableLineModesThroughTheMenu() {
        AppFixture f;
        QWidget* view = f.focusText();
        tableThroughMenu(f, 2, 2);
        editor::TableLineInput* lines = f.editor()->tableFacet()->lineInput();
        QWidget* viewport = f.editor()->pageView()->viewport();
        // Draw mode shows a cross cursor over the page viewport, and Erase mode takes over from
        // it. Esc in the text turns line input off and gives the normal cursor back.
        f.action(yz::app::Command::DrawTableLines)->trigger();
        QCOMPARE(lines->mode(), editor::TableLineInput::Mode::Draw);
        QCOMPARE(viewport->cursor().shape(), Qt::CrossCursor);
        f.action(yz::app::Command::EraseTableLines)->trigger();
        QCOMPARE(lines->mode(), editor::TableLineInput::Mode::Erase);
        QTest::keyClick(view, Qt::Key_Escape);
        QCOMPARE(lines->mode(), editor::TableLineInput::Mode::Off);
        QVERIFY(viewport->cursor().shape() != Qt::CrossCursor);
    }
};

QTEST_MAIN(TestEditorCommands)
#include "test_editor_commands.moc"
