/*
 * Exercises the editor's dialogs and text commands without showing any window: each test hands
 * DocumentEditor a dialog runner that fills in the dialog's fields and returns Accepted or
 * Rejected, and the Rejected cases leave the text unchanged. The helpers in the anonymous
 * namespace read and set the current sheet's QTextDocument and the editor's cursor.
 * ScriptedPrompter records each message the editor would show, so tests compare its texts and
 * captions. FixedClock pins the time that date insertion reads.
 */
#include "editor/dialogs/date_time_dialog.h"
#include "editor/dialogs/find_replace_dialog.h"
#include "editor/dialogs/page_number_dialog.h"
#include "editor/dialogs/paragraph_dialog.h"
#include "editor/dialogs/symbol_dialog.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page/page_painter.h"
#include "editor/page_facet.h"
#include "editor/sheet_facet.h"
#include "editor/text_commands.h"
#include "platform/clock.h"
#include "platform/scripted_prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace yz;
using namespace yz::editor;

namespace {

// Replaces the whole current sheet in one insert, then puts the editor's cursor back at position
// 0, so a following search starts at the first character.
void setText(DocumentEditor& editor, const QString& text) {
    QTextCursor cursor(editor.document().current());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.movePosition(QTextCursor::Start);
    editor.setTextCursor(cursor);
}

// Reads the current sheet only, not every sheet of the document.
QString text(DocumentEditor& editor) {
    return editor.document().current()->toPlainText();
}

// The anchor is set at `from` and the position moved to `to`, so the selection covers characters
// from..to-1; for example, select(editor, 1, 2) covers only the second character.
void select(DocumentEditor& editor, int from, int to) {
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

} // namespace

// Every slot builds its own prompter and editor, so recorded messages and undo stacks never carry
// from one test to the next.
class TestEditorDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In the sample text "剑" sits at positions 0 and 5, so three searches land on 0, 5 and then 0
    // again; a search for missing text returns false and records one message whose caption is the
    // program name set here.
    void findWrapsAndReportsMissingText() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        editor.setProgramName(QStringLiteral("砚舟"));
        setText(editor, QStringLiteral("剑光一闪，剑已入鞘。"));
        QList<int> starts;
        bool missingFound = true;
        editor.setDialogRunner([&](QDialog& dialog) {
            auto& find = dynamic_cast<FindReplaceDialog&>(dialog);
            find.findField()->setText(QStringLiteral("剑"));
            for (int i = 0; i < 3; ++i) {
                find.findNext();
                starts << editor.textCursor().selectionStart();
            }
            find.findField()->setText(QStringLiteral("刀"));
            missingFound = find.findNext();
            return int(QDialog::Rejected);
        });
        editor.findDialog();
        QCOMPARE(starts, (QList<int>{0, 5, 0})); // the third search wraps round
        QVERIFY(!missingFound);
        QCOMPARE(prompter.messageTexts(), QStringList{QStringLiteral("找不到“刀”。")});
        QCOMPARE(prompter.shown().first().message.caption, QStringLiteral("砚舟"));
    }

    // Replace all is checked both for its count and for being a single undo step; replace one is
    // then checked on a fresh search.
    void replaceOneAndAllAsOneUndoStep() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        setText(editor, QStringLiteral("他说他要走。他"));
        // Clearing the stacks drops the step made by setText, so the one undo at 336 can only take
        // back the replacements, and getting the original text back proves all three were one
        // step.
        editor.document().current()->clearUndoRedoStacks();
        int replaced = 0;
        editor.setDialogRunner([&](QDialog& dialog) {
            auto& replace = dynamic_cast<FindReplaceDialog&>(dialog);
            replace.findField()->setText(QStringLiteral("他"));
            replace.replaceField()->setText(QStringLiteral("他们"));
            replaced = replace.replaceAll();
            return int(QDialog::Rejected);
        });
        editor.replaceDialog();
        QCOMPARE(replaced, 3);
        QCOMPARE(text(editor), QStringLiteral("他们说他们要走。他们"));
        QCOMPARE(prompter.messageTexts(), QStringList{QStringLiteral("已完成 3 处替换。")});
        editor.document().current()->undo();
        QCOMPARE(text(editor), QStringLiteral("他说他要走。他"));

        editor.setDialogRunner([&](QDialog& dialog) {
            auto& replace = dynamic_cast<FindReplaceDialog&>(dialog);
            replace.findField()->setText(QStringLiteral("走"));
            replace.replaceField()->setText(QStringLiteral("留"));
            // The search selects the match first; replaceOne then works on that selection.
            replace.findNext();
            replace.replaceOne();
            return int(QDialog::Rejected);
        });
        editor.replaceDialog();
        QCOMPARE(text(editor), QStringLiteral("他说他要留。他"));
    }

    void insertingDialogs() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        // The fixed clock makes the inserted date text the same on every run.
        FixedClock clock(QDateTime(QDate(2026, 3, 8), QTime(9, 5, 7)));
        editor.setClock(&clock);

        editor.setDialogRunner([](QDialog& dialog) {
            dynamic_cast<SymbolDialog&>(dialog).list()->setCurrentRow(
                SymbolDialog::symbols().indexOf(QStringLiteral("★")));
            return int(QDialog::Accepted);
        });
        editor.symbolDialog();
        QCOMPARE(text(editor), QStringLiteral("★"));

        editor.setDialogRunner([](QDialog& dialog) {
            // The date is inserted at the cursor, which the symbol insertion left after "★", so
            // the text grows rather than being replaced.
            dynamic_cast<DateTimeDialog&>(dialog).list()->setCurrentRow(1);
            return int(QDialog::Accepted);
        });
        editor.dateTimeDialog();
        QCOMPARE(text(editor), QStringLiteral("★2026年3月8日 星期日"));

        editor.setDialogRunner([](QDialog& dialog) {
            // With Rejected returned, selecting a row must insert nothing, as the unchanged text
            // at 377 shows.
            dynamic_cast<DateTimeDialog&>(dialog).list()->setCurrentRow(6);
            return int(QDialog::Rejected);
        });
        editor.dateTimeDialog();
        QCOMPARE(text(editor), QStringLiteral("★2026年3月8日 星期日"));
    }

    // Form 1 with alignment 2 must write only the footer; expandFields then fills in page 2 of 7
    // to show the fields count pages.
    void pageNumberGoesIntoFooterAndCountsPages() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        editor.setDialogRunner([](QDialog& dialog) {
            auto& numbers = dynamic_cast<PageNumberDialog&>(dialog);
            numbers.formBox()->setCurrentIndex(1);
            numbers.alignmentBox()->setCurrentIndex(2);
            return int(QDialog::Accepted);
        });
        editor.pageNumberDialog();
        QVERIFY(!editor.pageFacet()->hasHeader());
        QCOMPARE(editor.document().footer().alignment, 2);
        QCOMPARE(PagePainter::expandFields(editor.pageFacet()->footerText(), 2, 7),
                 QStringLiteral("第 2 页 共 7 页"));
    }

    // The preview text set on the editor must appear in the font dialog's sample line, and the
    // chosen font must reach the selected text.
    void fontDialogShowsPreviewTextAndSetsFont() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        editor.setPreviewText(QStringLiteral("我的预览文本Text"));
        setText(editor, QStringLiteral("标题"));
        select(editor, 0, 2);
        QString sample;
        editor.setDialogRunner([&](QDialog& dialog) {
            // The sample field is looked up by the object name QFontDialog gives its sample line
            // edit.
            sample = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"))->text();
            QFont font = EditorDocument::defaultFont();
            font.setPointSize(22);
            dynamic_cast<QFontDialog&>(dialog).setCurrentFont(font);
            return int(QDialog::Accepted);
        });
        editor.fontDialog();
        QCOMPARE(sample, QStringLiteral("我的预览文本Text"));
        QTextCursor at(editor.document().current());
        // charFormat reports the character before the cursor, so position 1 reads the first
        // character, inside the selection 0..2.
        at.setPosition(1);
        QCOMPARE(at.charFormat().fontPointSize(), 22.0);
    }

    // In "一\n二\n三" the block separators sit at positions 1 and 3, so selecting 0..3 touches the
    // first two blocks and the third must stay untouched.
    void paragraphDialogFormatsSelectedParagraphs() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        setText(editor, QStringLiteral("一\n二\n三"));
        select(editor, 0, 3); // the first two paragraphs
        editor.setDialogRunner([](QDialog& dialog) {
            auto& paragraph = dynamic_cast<ParagraphDialog&>(dialog);
            paragraph.alignmentBox()->setCurrentIndex(1);
            paragraph.firstLineBox()->setValue(2);
            paragraph.lineSpacingBox()->setValue(150);
            return int(QDialog::Accepted);
        });
        editor.paragraphDialog();
        QTextDocument* document = editor.document().current();
        QVERIFY(document->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHCenter);
        QVERIFY(document->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHCenter);
        QVERIFY(!(document->findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHCenter));
        QVERIFY(document->findBlockByNumber(0).blockFormat().textIndent() > 0);
        QCOMPARE(document->findBlockByNumber(1).blockFormat().lineHeight(), 150.0);
    }

    // smallerSize steps down a fixed list of sizes: a size between two steps drops to the next
    // lower step (13 to 12), a size above the list drops to its top (100 to 72), and the smallest
    // size is kept (5 to 5).
    void fontSizeSteps_data() {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("smaller");
        QTest::newRow("12 to 11") << 12.0 << 11.0;
        QTest::newRow("11 to 10.5") << 11.0 << 10.5;
        QTest::newRow("10.5 to 10") << 10.5 << 10.0;
        QTest::newRow("between steps") << 13.0 << 12.0;
        QTest::newRow("72 to 48") << 72.0 << 48.0;
        QTest::newRow("above the list") << 100.0 << 72.0;
        QTest::newRow("smallest stays") << 5.0 << 5.0;
    }

    void fontSizeSteps() {
        QFETCH(qreal, size);
        QFETCH(qreal, smaller);
        QCOMPARE(TextCommands::smallerSize(size), smaller);
    }

    // Each run of the selection steps down on its own rather than all runs taking one size.
    void decreaseFontSizeStepsEachRunOfTheSelection() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QTextCursor cursor(editor.document().current());
        QTextCharFormat big;
        big.setFontPointSize(28);
        // The runs lie at 0..2 (28 pt), 2..4 (9 pt) and 4..6 (28 pt); selecting 0..4 takes the
        // first two runs.
        cursor.insertText(QStringLiteral("大字"), big);
        QTextCharFormat small;
        small.setFontPointSize(9);
        cursor.insertText(QStringLiteral("小字"), small);
        cursor.insertText(QStringLiteral("不选"), big);
        select(editor, 0, 4);
        editor.decreaseFontSize();
        const auto sizeAt = [&](int position) {
            QTextCursor at(editor.document().current());
            at.setPosition(position);
            return at.charFormat().fontPointSize();
        };
        // Position 1 reads the first run (28 to 26), position 3 the second (9 to 8), and position
        // 5 the unselected third, which keeps 28.
        QCOMPARE(sizeAt(1), 26.0);
        QCOMPARE(sizeAt(3), 8.0);
        QCOMPARE(sizeAt(5), 28.0);
    }

    // Copy must keep the selection; cut removes the selected text and puts it on the clipboard;
    // each paste inserts at the cursor and leaves the clipboard as it was.
    void clipboardCommands() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        setText(editor, QStringLiteral("甲乙丙"));
        editor.selectAll();
        editor.copy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("甲乙丙"));
        QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("甲乙丙"));

        // Selecting 1..2 takes "乙", and after the cut the cursor sits at 1, between "甲" and "丙",
        // where both pastes go.
        select(editor, 1, 2);
        editor.cut();
        QCOMPARE(text(editor), QStringLiteral("甲丙"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("乙"));

        QApplication::clipboard()->setText(QStringLiteral("……"));
        editor.paste();
        editor.paste();
        QCOMPARE(text(editor), QStringLiteral("甲…………丙"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("……"));

        // After the two pastes the first character is still "甲", so deleting 0..1 leaves only the
        // pasted text and "丙".
        select(editor, 0, 1);
        editor.deleteSelection();
        QCOMPARE(text(editor), QStringLiteral("…………丙"));
        editor.deleteSelection(); // nothing selected: nothing happens
        QCOMPARE(text(editor), QStringLiteral("…………丙"));
    }
};

QTEST_MAIN(TestEditorDialogs)
#include "test_editor_dialogs.moc"
