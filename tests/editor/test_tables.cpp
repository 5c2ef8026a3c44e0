/*
 * Tests the editor's tables: formula evaluation on a bare grid, formulas stored in real tables
 * through the formula dialog, reference shifting, drawn and erased cell edges, the line-drawing
 * mouse modes, Tab navigation, joining two tables, and sorting. Helpers in the anonymous namespace
 * build documents and answer dialogs through the editor's dialog runner. A ScriptedPrompter
 * collects every message the editor would show, so a test can require that none or exactly one
 * appeared. Each test slot builds its own prompter and editor, so no state carries from one test
 * to the next. Tests that read formula results after an edit wait on the event loop (QTRY_COMPARE
 * or qWait) before checking them.
 */
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/objects_facet.h"
#include "editor/page/page_view.h"
#include "editor/table_facet.h"
#include "editor/tables/table_formula.h"
#include "editor/tables/table_formulas.h"
#include "editor/tables/table_line_input.h"
#include "editor/tables/table_line_tool.h"
#include "editor/tables/table_merge.h"
#include "editor/tables/table_tools.h"
#include "insert_table.h"
#include "platform/scripted_prompter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGraphicsLineItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QWindow>

using namespace yz;
using namespace yz::editor;
using yz::editor::test::insertTable;

namespace {

using Side = TableLineTool::Side;
using Line = TableLineTool::Line;

// Fills the table row by row; "" leaves a cell empty.
void fill(QTextTable* table, const QList<QStringList>& rows) {
    // Walks the given lists, not the table, so a shorter list leaves the remaining rows and
    // columns as they were.
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c)
            TableTools::setCellText(table, r, c, rows.at(r).at(c));
    }
}

// Reads every grid position the table reports, so a merged cell's text appears once per covered
// position; mergeOneBelowTheOther expects {"甲", "甲", ""} for a row whose first two positions are
// one cell.
QList<QStringList> contents(QTextTable* table) {
    QList<QStringList> rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columns(); ++c)
            row << TableTools::cellText(table, r, c);
        rows << row;
    }
    return rows;
}

// Text, a table, text, a second table, text: the usual page with two tables.
std::pair<QTextTable*, QTextTable*> twoTables(DocumentEditor& editor, int rows1, int columns1, int rows2,
                                              int columns2) {
    // Starts at the editor's caret. Each later insertion moves to End first, so the middle text
    // and the second table land after the first table whatever caret insertTable left behind.
    QTextCursor cursor = editor.textCursor();
    cursor.insertText(QStringLiteral("前文"));
    editor.setTextCursor(cursor);
    QTextTable* first = insertTable(editor, rows1, columns1);
    cursor = editor.textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("中间"));
    editor.setTextCursor(cursor);
    QTextTable* second = insertTable(editor, rows2, columns2);
    cursor = editor.textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("后文"));
    editor.setTextCursor(cursor);
    return {first, second};
}

// The anchor is at from and the position at to, so from greater than to gives a backward selection
// and from equal to to gives a plain caret.
void select(DocumentEditor& editor, int from, int to) {
    QTextCursor cursor(editor.document().current());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

// The tests use its size to count tables and value(0) to get the first one, which is null when the
// document has none.
QList<QTextTable*> tablesOf(DocumentEditor& editor) {
    return TableFormulas::tables(editor.document().current());
}

// The runner replaces the dialog's own event loop: it writes the formula into the field named
// formulaEdit and reports Accepted. The formula is captured by value, so the runner stays usable
// after this call returns.
void answerFormula(DocumentEditor& editor, const QString& formula) {
    editor.setDialogRunner([formula](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("formulaEdit"))->setText(formula);
        return int(QDialog::Accepted);
    });
}

// The caret goes into the cell first because the facet's formula dialog works on the cell holding
// the caret. The runner must be set before formulaDialog is called. An empty formula is how a test
// clears one.
void formulaAt(DocumentEditor& editor, QTextTable* table, int row, int column, const QString& formula) {
    editor.setTextCursor(table->cellAt(row, column).firstCursorPosition());
    answerFormula(editor, formula);
    editor.tableFacet()->formulaDialog();
}

// Types into a cell as the author would: the old text replaced in one edit.
void retype(QTextTable* table, int row, int column, const QString& text) {
    // Tests that read formula results after calling this wait for the event loop first, since
    // dependent cells are checked only after that wait.
    TableTools::setCellText(table, row, column, text);
}

} // namespace

// Each private slot runs as one test; a slot ending in _data supplies rows for the slot of the
// same name, read back with QFETCH or QTEST.
class TestTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --- formulas ---------------------------------------------------------

    void formulaValues_data() {
        // row and column name the cell that holds the formula, zero-based; value is the number it
        // should produce.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<double>("value");
        // The grid below:   A    B    C
        //              1    1    2    x
        //              2    3    4    5
        //              3    -    -    -    (formula row)
        QTest::newRow("sum above") << "=SUM(ABOVE)" << 2 << 0 << 4.0;
        // At A3, SUM(ABOVE) adds A1 and A2: 1 + 3 = 4. At C3 the word "x" in C1 is skipped,
        // leaving 5.
        QTest::newRow("above skips words") << "=SUM(ABOVE)" << 2 << 2 << 5.0;
        // At C2, LEFT covers A2 and B2: 3 + 4 = 7. At A2, RIGHT covers B2 and C2, so MAX gives 5.
        QTest::newRow("left") << "=SUM(LEFT)" << 1 << 2 << 7.0;
        QTest::newRow("right") << "=MAX(RIGHT)" << 1 << 0 << 5.0;
        // At A1, BELOW covers A2 and A3. The product is 3, so the empty A3 is skipped rather than
        // multiplied in as 0.
        QTest::newRow("below") << "=PRODUCT(BELOW)" << 0 << 0 << 3.0;
        // A1:B2 is 1 + 2 + 3 + 4 = 10. The reversed, lower-case range names the same four cells.
        QTest::newRow("range") << "=SUM(A1:B2)" << 2 << 0 << 10.0;
        QTest::newRow("range reversed") << "=sum(b2:a1)" << 2 << 0 << 10.0;
        // A1:C2 spans six cells; "x" is not a number, so COUNT gives 5.
        QTest::newRow("count skips words") << "=COUNT(A1:C2)" << 2 << 0 << 5.0;
        // (3 + 4 + 5) / 3 = 4.
        QTest::newRow("average") << "=AVERAGE(A2:C2)" << 2 << 0 << 4.0;
        // Arguments mix a range, a literal and a cell: the minimum of 3, 4, 5, 2.5 and B1 = 2 is
        // 2.
        QTest::newRow("min of args") << "=MIN(A2:C2, 2.5, B1)" << 2 << 0 << 2.0;
        // Multiplication binds first: 1 + 4 * 2 = 9; with brackets, (1 + 4) * 2 = 10.
        QTest::newRow("cells and precedence") << "=A1+B2*2" << 2 << 0 << 9.0;
        QTest::newRow("brackets") << "=(A1+B2)*2" << 2 << 0 << 10.0;
        // The minus, times and divide signs are accepted: (5 − 3) × 3 ÷ 2 = 3.
        QTest::newRow("signs of the keyboard") << "=(C2 − A2) × 3 ÷ 2" << 2 << 0 << 3.0;
        // -1 minus -2 gives 1, so a unary minus may follow a binary one.
        QTest::newRow("unary minus") << "=-A1--2" << 2 << 0 << 1.0;
        // A cell holding a word reads as 0 when named directly: 0 + 1 = 1.
        QTest::newRow("word cell counts 0") << "=C1+1" << 2 << 0 << 1.0;
        // Full-width equals sign, letters, digits, brackets and colon are read like their ASCII
        // forms: A1 + A2 = 4.
        QTest::newRow("full width") << "＝ＳＵＭ（Ａ１：Ａ２）" << 2 << 0 << 4.0;
        // The leading "=" is optional. 0.1 + 0.2 matches 0.3 because both sides are compared
        // through numberText.
        QTest::newRow("no equals sign") << "0.1+0.2" << 2 << 0 << 0.3;
        // At B1 there is nothing above, and an empty SUM gives 0 rather than an error.
        QTest::newRow("sum of nothing") << "=SUM(ABOVE)" << 0 << 1 << 0.0;
    }

    // Evaluates the formula without a table: FormulaGrid only gives the size, the formula's own
    // cell and a callback that turns each cell into an optional number.
    void formulaValues() {
        QFETCH(QString, formula);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(double, value);
        const QList<QStringList> cells{{"1", "2", "x"}, {"3", "4", "5"}, {"", "", ""}};
        FormulaGrid grid;
        grid.rows = 3;
        grid.columns = 3;
        grid.row = row;
        grid.column = column;
        // TableFormulas::number decides what counts as a number; "x" and "" yield none, which the
        // cases above show being skipped by SUM and COUNT and read as 0 by a direct reference.
        grid.value = [&](int r, int c) { return TableFormulas::number(cells.at(r).at(c)); };
        const TableFormula::Result result = TableFormula::evaluate(formula, grid);
        QVERIFY(result.ok());
        // Comparing text rather than doubles hides binary rounding, as in the 0.1 + 0.2 case.
        QCOMPARE(TableFormula::numberText(result.value), TableFormula::numberText(value));
    }

    void formulaErrors_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("error");
        using E = TableFormula::Error;
        // Errors are checked with the formula in C3 of a 3 × 3 grid. Bare "=", an unknown
        // function, unclosed brackets, a trailing operator, a direction outside a function and two
        // adjacent numbers are all syntax errors.
        QTest::newRow("empty") << "=" << int(E::Syntax);
        QTest::newRow("unknown function") << "=MEDIAN(ABOVE)" << int(E::Syntax);
        QTest::newRow("open bracket") << "=SUM(A1" << int(E::Syntax);
        QTest::newRow("trailing operator") << "=A1+" << int(E::Syntax);
        QTest::newRow("direction outside a function") << "=ABOVE+1" << int(E::Syntax);
        QTest::newRow("stray text") << "=1 2" << int(E::Syntax);
        // Nesting 200 brackets deep and a formula of over 1200 characters are refused as syntax
        // errors, so evaluation has limits on depth and length.
        QTest::newRow("deep brackets")
            << "=" + QString(200, u'(') + "1" + QString(200, u')') << int(E::Syntax);
        QTest::newRow("too long") << "=" + QStringLiteral("1+").repeated(600) + "1" << int(E::Syntax);
        // With values r * 3 + c, A1 is 0 and B1 is 1, so B1/A1 divides by zero.
        QTest::newRow("divide by zero") << "=B1/A1" << int(E::DivideByZero);
        // Column D and row 9 lie past the 3 × 3 grid and row 0 lies before it. A reference too
        // large to hold is also reported as outside the table.
        QTest::newRow("column outside") << "=D1" << int(E::OutsideTable);
        QTest::newRow("row outside") << "=SUM(A1:A9)" << int(E::OutsideTable);
        QTest::newRow("row zero") << "=A0" << int(E::OutsideTable);
        QTest::newRow("huge reference") << "=ZZZZZZ99999999999" << int(E::OutsideTable);
        // C3 is the formula's own cell, named directly or inside a range.
        QTest::newRow("itself") << "=C3+1" << int(E::SelfReference);
        QTest::newRow("range over itself") << "=SUM(A1:C3)" << int(E::SelfReference);
    }

    void formulaErrors() {
        QFETCH(QString, formula);
        QFETCH(int, error);
        FormulaGrid grid;
        grid.rows = 3;
        grid.columns = 3;
        grid.row = 2;
        grid.column = 2;
        // Every cell yields a number, so each error comes from the formula itself and not from an
        // empty cell.
        grid.value = [](int r, int c) { return std::optional<double>(r * 3 + c); };
        QCOMPARE(int(TableFormula::evaluate(formula, grid).error), error);
    }

    void cellNames() {
        // Arguments are (row, column). Column 25 is Z and column 27 is AB, so after Z the letters
        // carry over to two places; row 11 is named 12.
        QCOMPARE(TableFormula::cellName(0, 0), QStringLiteral("A1"));
        QCOMPARE(TableFormula::cellName(11, 25), QStringLiteral("Z12"));
        QCOMPARE(TableFormula::cellName(0, 27), QStringLiteral("AB1"));
    }

    // A merged cell is one cell to a formula: counted once, and its
    // neighbours' directions step over it.
    void formulasOverMergedCells() {
        // The merge covers rows 0 and 1 of column A, keeping 4. SUM(A1:A2) is 4, not 8, because
        // the merged cell is read once. COUNT(A1:B2) finds 4, 1 and 2, giving 3 rather than 4.
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QTextTable* table = insertTable(editor, 3, 2);
        fill(table, {{"4", "1"}, {"", "2"}});
        table->mergeCells(0, 0, 2, 1);
        formulaAt(editor, table, 2, 0, QStringLiteral("=SUM(A1:A2)"));
        QCOMPARE(TableTools::cellText(table, 2, 0), QStringLiteral("4"));
        formulaAt(editor, table, 2, 1, QStringLiteral("=COUNT(A1:B2)"));
        QCOMPARE(TableTools::cellText(table, 2, 1), QStringLiteral("3"));
        QVERIFY(prompter.messageTexts().isEmpty());
    }

    // C1 = 1 + 2 = 3, A3 = 1 + 3 = 4, and C3 = C1 * 10 = 30 reads the first formula's result.
    void formulaKeptRecomputedAndReopened() {
        QTemporaryDir dir;
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QTextTable* table = insertTable(editor, 3, 3);
        fill(table, {{"1", "2", ""}, {"3", "4", ""}});
        formulaAt(editor, table, 0, 2, QStringLiteral("=SUM(LEFT)"));
        formulaAt(editor, table, 2, 0, QStringLiteral("=A1+A2"));
        // A formula that reads another formula's result.
        formulaAt(editor, table, 2, 2, QStringLiteral("=C1*10"));
        QVERIFY(prompter.messageTexts().isEmpty());
        QCOMPARE(contents(table), (QList<QStringList>{{"1", "2", "3"}, {"3", "4", ""}, {"4", "", "30"}}));
        // The dialog offers the cell's own formula again.
        editor.setTextCursor(table->cellAt(2, 0).firstCursorPosition());
        // It opens with the focus in its field, the formula selected to be
        // typed over.
        QString offered, selected, focused;
        editor.setDialogRunner([&](QDialog& dialog) {
            const QLineEdit* field = dialog.findChild<QLineEdit*>(QStringLiteral("formulaEdit"));
            offered = field->text();
            dialog.show();
            // If the dialog never becomes active, focused stays empty and the comparison below
            // fails. The runner returns Rejected so the formula stays as it was.
            if (QTest::qWaitForWindowActive(&dialog) && QApplication::focusWidget())
                focused = QApplication::focusWidget()->objectName();
            selected = field->selectedText();
            return int(QDialog::Rejected);
        });
        editor.tableFacet()->formulaDialog();
        QCOMPARE(offered, QStringLiteral("=A1+A2"));
        QCOMPARE(focused, QStringLiteral("formulaEdit"));
        QCOMPARE(selected, offered);

        // A changed number carries through both formulas, in one undo step
        // with the change.
        retype(table, 0, 0, QStringLiteral("11"));
        QTRY_COMPARE(TableTools::cellText(table, 2, 2), QStringLiteral("130"));
        QCOMPARE(TableTools::cellText(table, 0, 2), QStringLiteral("13"));
        QCOMPARE(TableTools::cellText(table, 2, 0), QStringLiteral("14"));
        // A single undo restores the typed cell and all three results together.
        editor.undo();
        QCOMPARE(contents(table), (QList<QStringList>{{"1", "2", "3"}, {"3", "4", ""}, {"4", "", "30"}}));
        // After the wait C3 still shows 30, so no pending recomputation writes over the undone
        // state.
        QTest::qWait(10);
        QCOMPARE(TableTools::cellText(table, 2, 2), QStringLiteral("30"));
        editor.redo();
        QCOMPARE(TableTools::cellText(table, 2, 2), QStringLiteral("130"));

        // The formulas must survive the file: the reopened table knows both formulas, and a plain
        // cell has none.
        const QString file = dir.filePath(QStringLiteral("公式.ewd"));
        QVERIFY(editor.saveToPath(file));
        DocumentEditor other(&prompter);
        QVERIFY(other.openDocument(file, QString(), false, false));
        QTextTable* reopened = tablesOf(other).value(0);
        QVERIFY(reopened);
        QCOMPARE(TableFormulas::formula(reopened, 0, 2), QStringLiteral("=SUM(LEFT)"));
        QCOMPARE(TableFormulas::formula(reopened, 2, 2), QStringLiteral("=C1*10"));
        QCOMPARE(TableFormulas::formula(reopened, 1, 1), QString());
        // Opening and reading formulas must not mark the document as modified.
        QVERIFY(!other.isModified());
        // B1 becomes -1: C1 = 11 - 1 = 10, so C3 = 100.
        retype(reopened, 0, 1, QStringLiteral("-1"));
        QTRY_COMPARE(TableTools::cellText(reopened, 2, 2), QStringLiteral("100"));

        // An emptied formula leaves its last result as plain text.
        formulaAt(other, reopened, 2, 2, QString());
        QCOMPARE(TableFormulas::formula(reopened, 2, 2), QString());
        // A1 becomes 0: C1 still recomputes to -1, while C3, whose formula was cleared, keeps the
        // text 100.
        retype(reopened, 0, 0, QStringLiteral("0"));
        QTRY_COMPARE(TableTools::cellText(reopened, 0, 2), QStringLiteral("-1"));
        QCOMPARE(TableTools::cellText(reopened, 2, 2), QStringLiteral("100"));
        QVERIFY(prompter.messageTexts().isEmpty());
    }

    // Each row pairs a formula for B3 with a fragment the single message must contain.
    void badFormulasChangeNothing_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");
        QTest::newRow("does not parse") << "=SUM(A1" << QStringLiteral("无法识别公式“=SUM(A1”");
        // A2 - 3 is 3 - 3 = 0.
        QTest::newRow("divides by zero") << "=A1/(A2-3)" << QStringLiteral("除以零");
        // Column D is outside the 3 × 2 table; the message names the table's valid range.
        QTest::newRow("outside the table") << "=SUM(A1:D2)" << QStringLiteral("A1 至 B3");
        QTest::newRow("itself") << "=B3*2" << QStringLiteral("循环引用");
        // A3 already reads B3, so giving B3 a formula on A3 forms a cycle through another cell.
        QTest::newRow("cycle through another") << "=A3+1" << QStringLiteral("循环引用");
    }

    void badFormulasChangeNothing() {
        QFETCH(QString, formula);
        QFETCH(QString, message);
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QTextTable* table = insertTable(editor, 3, 2);
        fill(table, {{"1", "2"}, {"3", "4"}, {"", "旧"}});
        // B3 holds the word "旧", read as 0, so A3 = 0 + 1 = 1.
        formulaAt(editor, table, 2, 0, QStringLiteral("=B3+1")); // reads the cell under test
        QCOMPARE(TableTools::cellText(table, 2, 0), QStringLiteral("1"));
        // The HTML snapshot and the cleared modified flag let the checks below prove the rejected
        // formula changed nothing, not even the undo history.
        const QString html = editor.document().current()->toHtml();
        editor.setModified(false);

        formulaAt(editor, table, 2, 1, formula);
        QCOMPARE(prompter.messageTexts().size(), 1);
        QVERIFY2(prompter.messageTexts().first().contains(message),
                 qPrintable(prompter.messageTexts().first()));
        // The message must carry the program's name as its caption.
        QCOMPARE(prompter.shown().first().message.caption, editor.programName());
        QCOMPARE(editor.document().current()->toHtml(), html);
        QCOMPARE(TableFormulas::formula(table, 2, 1), QString());
        QVERIFY(!editor.isModified());
    }

    // Cell names follow their rows and columns; what was taken away breaks
    // the formula visibly rather than reading another cell.
    void formulaNamesFollowTheirCells_data() {
        // rows and columns map each old index to its new one, with -1 for one that was removed; an
        // empty list leaves that axis unchanged.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QString>("shifted");
        const QList<int> same;
        // Rows {1, 2, 3} each move down one: A1 becomes A2 and B2 becomes B3. Columns {0, 2, 3}
        // move B to C and C to D, widening A1:C3 to A1:D3.
        QTest::newRow("row inserted above") << "=A1+B2*2" << QList<int>{1, 2, 3} << same << "=A2+B3*2";
        QTest::newRow("column inserted between")
            << "=SUM(A1:C3)" << same << QList<int>{0, 2, 3} << "=SUM(A1:D3)";
        // Row 1 is removed, so A2 becomes #REF!. In the next row, removing row 0 moves rows 1 and
        // 2 up to 0 and 1, and A1:A3 shrinks to A1:A2.
        QTest::newRow("cell removed") << "=A1+A2" << QList<int>{0, -1, 1} << same << "=A1+#REF!";
        QTest::newRow("range shrinks") << "=SUM(A1:A3)" << QList<int>{-1, 0, 1} << same << "=SUM(A1:A2)";
        // Row 1, the only row of B2:B2, is removed, so the range itself becomes #REF! while the +1
        // stays.
        QTest::newRow("range gone") << "=SUM(B2:B2)+1" << QList<int>{0, -1} << same << "=SUM(#REF!)+1";
        // ABOVE and the lower-case function name stay as written; only the reference is rewritten,
        // to A6 in upper case.
        QTest::newRow("directions and names stay")
            << "=SUM(ABOVE)+max(a1, 3)" << QList<int>{5} << same << "=SUM(ABOVE)+max(A6, 3)";
        // The full-width letters and digits come back as ASCII, while the × sign is kept.
        QTest::newRow("full width") << QStringLiteral("＝Ａ１×２") << QList<int>{2} << same << "=A3×2";
        // The result shows rows moving by three and columns by two: A1:B2 becomes C4:D5.
        QTest::newRow("offset") << "=A1:B2" << FormulaShift::offset(2, 3) << FormulaShift::offset(2, 2)
                                << "=C4:D5";
    }

    void formulaNamesFollowTheirCells() {
        QFETCH(QString, formula);
        QFETCH(QList<int>, rows);
        QFETCH(QList<int>, columns);
        QTEST(TableFormula::shifted(formula, {rows, columns}), "shifted");
    }

    // The table menu's rows and columns: formulas keep reading the same
    // numbers, in one undo step with the change; a formula whose cells are
    // gone shows so instead of its old result.
    void formulasFollowInsertedAndDeletedRows() {
        // Before any change, A3 = 1 + 2 = 3 and B3 = 10 + 20 = 30.
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QTextTable* table = insertTable(editor, 3, 2);
        fill(table, {{"1", "10"}, {"2", "20"}, {"", ""}});
        formulaAt(editor, table, 2, 0, QStringLiteral("=A1+A2"));
        formulaAt(editor, table, 2, 1, QStringLiteral("=SUM(B1:B2)"));
        QCOMPARE(contents(table), (QList<QStringList>{{"1", "10"}, {"2", "20"}, {"3", "30"}}));
        TableFacet* tables = editor.tableFacet();

        editor.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
        // The formulas now sit in row 3 and their names moved down one row, so they still read the
        // same four numbers.
        tables->insertRow(1); // above the first row
        QCOMPARE(table->rows(), 4);
        QCOMPARE(TableFormulas::formula(table, 3, 0), QStringLiteral("=A2+A3"));
        QCOMPARE(TableFormulas::formula(table, 3, 1), QStringLiteral("=SUM(B2:B3)"));
        // The new row's cells carry no formula of a neighbour.
        QCOMPARE(TableFormulas::formula(table, 0, 0), QString());
        QCOMPARE(TableFormulas::formula(table, 0, 1), QString());
        // 100 goes into the new A1; A4 must still read 3, since its formula now names A2 and A3.
        retype(table, 0, 0, QStringLiteral("100"));
        QTest::qWait(10);
        QCOMPARE(TableTools::cellText(table, 3, 0), QStringLiteral("3"));

        editor.setTextCursor(table->cellAt(1, 1).firstCursorPosition());
        // The inserted column pushes B's formula and range one column to the right; deleting that
        // column brings both back.
        tables->insertColumn(1); // left of B
        QCOMPARE(TableFormulas::formula(table, 3, 2), QStringLiteral("=SUM(C2:C3)"));
        QCOMPARE(TableTools::cellText(table, 3, 2), QStringLiteral("30"));
        editor.setTextCursor(table->cellAt(1, 1).firstCursorPosition());
        tables->deleteCurrentColumn(); // the new column again
        QCOMPARE(TableFormulas::formula(table, 3, 1), QStringLiteral("=SUM(B2:B3)"));

        // Taking the row of A2 away: the sum of B shrinks with its range,
        // the cell that named A2 itself is marked broken.
        editor.setTextCursor(table->cellAt(1, 0).firstCursorPosition());
        // Row 1 held 1 and 10. SUM(B2:B3) shrinks to B2:B2 and now gives 20. =A2+A3 has its A2
        // replaced by #REF!, old A3 becoming A2, and its cell shows the syntax error text.
        tables->deleteCurrentRow();
        QCOMPARE(table->rows(), 3);
        QCOMPARE(TableFormulas::formula(table, 2, 1), QStringLiteral("=SUM(B2:B2)"));
        QCOMPARE(TableTools::cellText(table, 2, 1), QStringLiteral("20"));
        QCOMPARE(TableFormulas::formula(table, 2, 0), QStringLiteral("=#REF!+A2"));
        QCOMPARE(TableTools::cellText(table, 2, 0), TableFormulas::errorText(TableFormula::Error::Syntax));
        // One undo brings back the row and the formula text, and the result reads 3 again.
        editor.undo();
        QCOMPARE(table->rows(), 4);
        QCOMPARE(TableFormulas::formula(table, 3, 0), QStringLiteral("=A2+A3"));
        QCOMPARE(TableTools::cellText(table, 3, 0), QStringLiteral("3"));
        QVERIFY(prompter.messageTexts().isEmpty());
    }

    // A result that can no longer be worked out (a divisor became 0) shows
    // the error in its cell, and the number again once it can.
    void brokenFormulaIsMarked() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QTextTable* table = insertTable(editor, 2, 2);
        // A2 = 6 / 3 = 2. B1 = 0 shows the divide-by-zero text; B1 = 2 gives 6 / 2 = 3.
        fill(table, {{"6", "3"}, {"", ""}});
        formulaAt(editor, table, 1, 0, QStringLiteral("=A1/B1"));
        QCOMPARE(TableTools::cellText(table, 1, 0), QStringLiteral("2"));
        retype(table, 0, 1, QStringLiteral("0"));
        QTRY_COMPARE(TableTools::cellText(table, 1, 0),
                     TableFormulas::errorText(TableFormula::Error::DivideByZero));
        retype(table, 0, 1, QStringLiteral("2"));
        QTRY_COMPARE(TableTools::cellText(table, 1, 0), QStringLiteral("3"));
    }

    // Joined tables: the second table's formulas name its cells where they
    // now stand, so every result stays what it was.
    void mergedFormulasKeepTheirResults_data() {
        // cell is (column, row) in the joined table: side by side, the second table's columns move
        // to C and D; one below the other, its rows move to 3 and 4.
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<QPoint>("cell"); // where the second table's formula ends up, (column, row)
        QTest::addColumn<QString>("formula");
        QTest::newRow("side by side") << true << QPoint(2, 1) << "=C1*D1";
        QTest::newRow("one below the other") << false << QPoint(0, 3) << "=A3*B3";
    }

    void mergedFormulasKeepTheirResults() {
        QFETCH(bool, sideBySide);
        QFETCH(QPoint, cell);
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        auto [first, second] = twoTables(editor, 2, 2, 2, 2);
        fill(first, {{"1", "2"}, {"", ""}});
        fill(second, {{"5", "7"}, {"", ""}});
        // The first table's A2 = 1 + 2 = 3; the second's A2 = 5 * 7 = 35.
        formulaAt(editor, first, 1, 0, QStringLiteral("=A1+B1"));
        formulaAt(editor, second, 1, 0, QStringLiteral("=A1*B1"));
        QCOMPARE(TableTools::cellText(second, 1, 0), QStringLiteral("35"));
        // Directions that would reach into the other table keep to their own.
        formulaAt(editor, second, 1, 1,
                  sideBySide ? QStringLiteral("=SUM(LEFT)") : QStringLiteral("=SUM(ABOVE)"));
        // Side by side, LEFT from B2 reads only the 35 beside it. One below the other, ABOVE reads
        // only B1 = 7, not the first table's cells.
        const QString direction = sideBySide ? QStringLiteral("35") : QStringLiteral("7");
        QCOMPARE(TableTools::cellText(second, 1, 1), direction);
        // The selection runs from inside the first table to inside the second, which the join
        // needs.
        select(editor, first->cellAt(1, 1).firstPosition(), second->cellAt(0, 0).firstPosition());
        sideBySide ? editor.tableFacet()->mergeHorizontally() : editor.tableFacet()->mergeVertically();
        QCOMPARE(tablesOf(editor).size(), 1);
        // After the join, the second table's cells are read through first, which is the table that
        // remains.
        QTest::qWait(10);
        QTEST(TableFormulas::formula(first, cell.y(), cell.x()), "formula");
        QCOMPARE(TableTools::cellText(first, cell.y(), cell.x()), QStringLiteral("35"));
        QCOMPARE(TableFormulas::formula(first, 1, 0), QStringLiteral("=A1+B1"));
        QCOMPARE(TableTools::cellText(first, 1, 0), QStringLiteral("3"));
        QCOMPARE(TableTools::cellText(first, cell.y(), cell.x() + 1), direction);
        // A formula reads through the merged table afterwards too.
        retype(first, sideBySide ? 0 : 2, sideBySide ? 3 : 1, QStringLiteral("2"));
        QTRY_COMPARE(TableTools::cellText(first, cell.y(), cell.x()), QStringLiteral("10"));
    }

    // --- lines --------------------------------------------------------------

    void drawnAndErasedEdgesSurviveSaveAndOpen() {
        QTemporaryDir dir;
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        // The editor needs a size so the table is laid out and cellRect returns real geometry; the
        // next check makes sure of it.
        editor.resize(800, 600);
        QTextTable* table = insertTable(editor, 3, 3);
        QTextDocument* text = editor.document().current();

        // A drag along the top of the middle cell, a little off the line and
        // short of its ends.
        const QRectF middle = TableLineTool::cellRect(table, 1, 1);
        QVERIFY(middle.width() > 20 && middle.height() > 10);
        // The drag starts 5 in and 2 off the top edge and ends 5 short on the other side. Only
        // that edge is marked, and it is recorded on both cells that share it.
        QVERIFY(TableLineTool::draw(text, middle.topLeft() + QPointF(5, 2),
                                    middle.topRight() + QPointF(-5, -2), 6));
        QCOMPARE(TableLineTool::line(table, 1, 1, Side::Top), Line::Drawn);
        QCOMPARE(TableLineTool::line(table, 0, 1, Side::Bottom), Line::Drawn);
        // The neighbours' top edges stay unset, so a drag short of the cell's ends does not spill
        // into the cells beside it.
        QCOMPARE(TableLineTool::line(table, 1, 0, Side::Top), Line::Unset);
        QCOMPARE(TableLineTool::line(table, 1, 2, Side::Top), Line::Unset);
        // A vertical drag over two cells' right edges.
        const QRectF corner = TableLineTool::cellRect(table, 0, 2);
        const QRectF below = TableLineTool::cellRect(table, 1, 2);
        // The drag runs from the top of row 0 to the bottom of row 1 along the right edge, marking
        // both rows' right edges and not row 2.
        QVERIFY(TableLineTool::draw(text, corner.topRight() + QPointF(1, 2),
                                    below.bottomRight() - QPointF(1, 2), 6));
        QCOMPARE(TableLineTool::line(table, 0, 2, Side::Right), Line::Drawn);
        QCOMPARE(TableLineTool::line(table, 1, 2, Side::Right), Line::Drawn);
        QCOMPARE(TableLineTool::line(table, 2, 2, Side::Right), Line::Unset);

        // A click on the line between the first two cells takes it away.
        const QRectF first = TableLineTool::cellRect(table, 0, 0);
        // Erasing gives Erased, a state kept apart from Unset, on both cells beside the line.
        QVERIFY(TableLineTool::erase(text, QPointF(first.right() + 1, first.center().y()), 6));
        QCOMPARE(TableLineTool::line(table, 0, 0, Side::Right), Line::Erased);
        QCOMPARE(TableLineTool::line(table, 0, 1, Side::Left), Line::Erased);
        // Far from any line, and outside the table, nothing happens.
        QVERIFY(!TableLineTool::erase(text, first.center(), 3));
        QVERIFY(!TableLineTool::draw(text, QPointF(-50, -50), QPointF(-10, -50), 6));

        // Drawn, Erased and Unset must all survive saving and opening.
        const QString file = dir.filePath(QStringLiteral("线.ewd"));
        QVERIFY(editor.saveToPath(file));
        DocumentEditor other(&prompter);
        QVERIFY(other.openDocument(file, QString(), false, false));
        QTextTable* reopened = tablesOf(other).value(0);
        QVERIFY(reopened);
        QCOMPARE(TableLineTool::line(reopened, 1, 1, Side::Top), Line::Drawn);
        QCOMPARE(TableLineTool::line(reopened, 1, 2, Side::Right), Line::Drawn);
        QCOMPARE(TableLineTool::line(reopened, 0, 0, Side::Right), Line::Erased);
        QCOMPARE(TableLineTool::line(reopened, 2, 2, Side::Bottom), Line::Unset);
        QVERIFY(prompter.messageTexts().isEmpty());
    }

    // The modes through the mouse on the page view, as the author uses them:
    // every press, move and release goes in at the window, as the window
    // system delivers it, and reaches the page through the view's relay.
    void lineModesTakeTheMouse() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        editor.resize(900, 700);
        // The events go through the real window, so the editor must be shown and exposed before
        // any are sent.
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTextCursor before = editor.textCursor();
        before.insertText(QStringLiteral("表前的字"));
        before.insertBlock();
        editor.setTextCursor(before);
        QTextTable* table = insertTable(editor, 2, 2);
        TableFacet* tables = editor.tableFacet();
        PageView* view = editor.pageView();
        QWidget* viewport = view->viewport();
        QWindow* window = editor.windowHandle();
        // Maps a point in the text item's coordinates to the window: text item to scene, scene to
        // view, viewport to editor.
        const auto inWindow = [&](const QPointF& inText) {
            return viewport->mapTo(&editor, view->mapFromScene(view->textItem()->mapToScene(inText)));
        };
        // The caret before any mouse use; line modes must not move it.
        const int caret = editor.textCursor().position();

        // Draw mode shows a cross cursor and a visible hint.
        tables->drawLines();
        QCOMPARE(tables->lineInput()->mode(), TableLineInput::Mode::Draw);
        QCOMPARE(viewport->cursor().shape(), Qt::CrossCursor);
        QVERIFY(tables->lineInput()->hint()->isVisible());
        QVERIFY(tables->lineInput()->hint()->text().startsWith(QStringLiteral("画表格线")));
        const QRectF cell = TableLineTool::cellRect(table, 1, 0);
        QTest::mouseMove(window, inWindow(cell.bottomLeft() + QPointF(4, -20)));
        // A press alone shows no rubber line; it appears on the first move, and its end point
        // follows the mouse.
        QTest::mousePress(window, Qt::LeftButton, {}, inWindow(cell.bottomLeft() + QPointF(4, 0)));
        QVERIFY(!tables->lineInput()->rubberLine());
        QTest::mouseMove(window, inWindow(cell.center()));
        // The drag shows where it goes before the mouse is let go.
        const QGraphicsLineItem* rubber = tables->lineInput()->rubberLine();
        QVERIFY(rubber && rubber->isVisible());
        QCOMPARE(viewport->mapTo(&editor, view->mapFromScene(rubber->line().p2())), inWindow(cell.center()));
        // Releasing near the bottom-right corner marks the bottom edge of A2, and the rubber line
        // is removed.
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(cell.bottomRight() - QPointF(4, 0)));
        QCOMPARE(TableLineTool::line(table, 1, 0, Side::Bottom), Line::Drawn);
        QVERIFY(!tables->lineInput()->rubberLine());
        // The text under the mouse kept its caret.
        QCOMPARE(editor.textCursor().position(), caret);

        // Switching straight from Draw to Erase needs no stop in between.
        tables->eraseLines(); // the other item changes the mode
        QCOMPARE(tables->lineInput()->mode(), TableLineInput::Mode::Erase);
        QCOMPARE(viewport->cursor().shape(), Qt::BitmapCursor);
        QVERIFY(tables->lineInput()->hint()->text().startsWith(QStringLiteral("擦除表格线")));
        QTest::mouseClick(window, Qt::LeftButton, {},
                          inWindow(cell.bottomLeft() + QPointF(cell.width() / 2, 0)));
        QCOMPARE(TableLineTool::line(table, 1, 0, Side::Bottom), Line::Erased);

        // Escape turns the mode off, restores the arrow cursor and hides the hint.
        QTest::keyClick(view, Qt::Key_Escape);
        QCOMPARE(tables->lineInput()->mode(), TableLineInput::Mode::Off);
        QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!tables->lineInput()->hint()->isVisible());
        // Back to the text: a click places the caret again.
        QTest::mouseClick(window, Qt::LeftButton, {},
                          inWindow(TableLineTool::cellRect(table, 0, 1).center()));
        QCOMPARE(editor.textCursor().currentTable(), table);

        // drawLines toggles: a second call turns the mode off.
        tables->drawLines();
        tables->drawLines(); // the same item again leaves the mode
        QCOMPARE(tables->lineInput()->mode(), TableLineInput::Mode::Off);

        // A click on the text outside the table ends the mode and places the
        // caret there; typing ends it too and goes where the caret is.
        tables->drawLines();
        // The first block is the text typed before the table; a click on its centre must leave the
        // table and place the caret there.
        const QRectF first = editor.document().current()->documentLayout()->blockBoundingRect(
            editor.document().current()->firstBlock());
        QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(first.center()));
        QCOMPARE(tables->lineInput()->mode(), TableLineInput::Mode::Off);
        QVERIFY(!editor.textCursor().currentTable());
        QCOMPARE(editor.textCursor().block(), editor.document().current()->firstBlock());
        editor.setTextCursor(table->cellAt(1, 1).firstCursorPosition());
        tables->eraseLines();
        // Typing in Erase mode ends it and inserts the text at the caret, here in B2.
        QTest::keyClicks(view, QStringLiteral("x"));
        QCOMPARE(tables->lineInput()->mode(), TableLineInput::Mode::Off);
        QCOMPARE(TableTools::cellText(table, 1, 1), QStringLiteral("x"));
    }

    // --- keys ---------------------------------------------------------------

    // Tab goes to the next cell, a merged cell taken once, and past the last
    // cell makes a new row; Shift+Tab goes back. No tab character is typed.
    void tabStepsThroughCells() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        // The merge makes B2 and C2 one cell spanning two columns.
        QTextTable* table = insertTable(editor, 2, 3);
        fill(table, {{"甲", "乙", "丙"}, {"丁", "", ""}});
        table->mergeCells(1, 1, 1, 2);
        PageView* view = editor.pageView();
        // Returns the caret's cell as (column, row), the order of the expected points.
        const auto at = [&] {
            const QTextCursor cursor = editor.textCursor();
            const QTextTableCell cell = table->cellAt(cursor);
            return QPoint(cell.column(), cell.row());
        };
        editor.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
        // Tabs visit B1, C1, A2 and the merged B2 once, then leave the last cell and create row 3,
        // hence three rows afterwards.
        const QList<QPoint> forward{{1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}};
        for (const QPoint& expected : forward) {
            QTest::keyClick(view, Qt::Key_Tab);
            QCOMPARE(at(), expected);
        }
        QCOMPARE(table->rows(), 3);
        // The cell's words are chosen, so typing replaces them as in other
        // word processors; the history takes the new row back.
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(at(), QPoint(1, 1));
        // Landing on A2 selects its text "丁", so typing "x" replaces it.
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(at(), QPoint(0, 1));
        QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("丁"));
        QTest::keyClicks(view, QStringLiteral("x"));
        QCOMPARE(TableTools::cellText(table, 1, 0), QStringLiteral("x"));
        editor.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
        // Shift+Tab in the first cell stays there.
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(at(), QPoint(0, 0));
        // Neither Tab nor Shift+Tab may insert a tab character anywhere in the document.
        QVERIFY(!editor.document().current()->toPlainText().contains(QLatin1Char('\t')));
    }

    // --- joining two tables -------------------------------------------------

    void mergeSideBySide() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        auto [first, second] = twoTables(editor, 2, 2, 3, 2);
        fill(first, {{"a", "b"}, {"c", "d"}});
        // The second table's A2 spans rows 1 and 2. fill writes "3" at both positions and the
        // merged cell keeps "3"; B1 is shaded yellow.
        second->mergeCells(1, 0, 2, 1); // "3" spans two rows
        fill(second, {{"1", "2"}, {"3", ""}, {"3", "6"}});
        QTextTableCellFormat shaded = second->cellAt(0, 1).format().toTableCellFormat();
        shaded.setBackground(Qt::yellow);
        second->cellAt(0, 1).setFormat(shaded);
        // This HTML is compared after the undo to show the undo restores everything.
        const QString before = editor.document().current()->toHtml();

        TableFacet* tables = editor.tableFacet();
        // From inside the first table to inside the second.
        select(editor, first->cellAt(1, 1).firstPosition(), second->cellAt(0, 0).firstPosition());
        // Both directions are offered for the same selection; the test takes the side-by-side one.
        QVERIFY(tables->canMergeHorizontally());
        QVERIFY(tables->canMergeVertically());
        tables->mergeHorizontally();

        QCOMPARE(tablesOf(editor).size(), 1);
        QTextTable* joined = tablesOf(editor).first();
        QCOMPARE(joined, first);
        // The second table's columns become C and D. The first table had only two rows, so its
        // columns are empty in row 3.
        QCOMPARE(contents(joined),
                 (QList<QStringList>{{"a", "b", "1", "2"}, {"c", "d", "3", ""}, {"", "", "3", "6"}}));
        // The merged span and the yellow background move with their cells, and the caret ends in
        // the joined table.
        QCOMPARE(joined->cellAt(1, 2).rowSpan(), 2);
        QCOMPARE(joined->cellAt(0, 3).format().background().color(), QColor(Qt::yellow));
        QCOMPARE(editor.textCursor().currentTable(), joined);
        const QString plain = editor.document().current()->toPlainText();
        // The text around the tables, including the text between them, is kept.
        QVERIFY(plain.startsWith(QStringLiteral("前文")));
        QVERIFY(plain.contains(QStringLiteral("中间")) && plain.endsWith(QStringLiteral("后文")));

        // One step back brings both tables back as they were.
        editor.undo();
        QCOMPARE(tablesOf(editor).size(), 2);
        QCOMPARE(editor.document().current()->toHtml(), before);
    }

    void mergeOneBelowTheOther() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        // The first table is one cell wide over two columns; the second's A1 spans two of its
        // three columns.
        auto [first, second] = twoTables(editor, 1, 2, 2, 3);
        first->mergeCells(0, 0, 1, 2);
        second->mergeCells(0, 0, 1, 2);
        fill(first, {{"甲"}});
        fill(second, {{"1", "1", "3"}, {"4", "5", "6"}});
        // A formula in the second table goes with its cell and keeps working.
        formulaAt(editor, second, 1, 2, QStringLiteral("=SUM(LEFT)"));
        QCOMPARE(TableTools::cellText(second, 1, 2), QStringLiteral("9"));

        // The selection runs backwards, from the second table to the first, and the join still
        // works.
        select(editor, second->cellAt(1, 1).firstPosition(), first->cellAt(0, 0).firstPosition());
        QVERIFY(editor.tableFacet()->canMergeVertically());
        editor.tableFacet()->mergeVertically();
        QCOMPARE(tablesOf(editor).size(), 1);
        QTextTable* joined = tablesOf(editor).first();
        // The first table's two columns are padded to three; its row gives {"甲", "甲", ""} because
        // the merged cell is read at both positions.
        QCOMPARE(joined->rows(), 3);
        QCOMPARE(joined->columns(), 3);
        QCOMPARE(joined->cellAt(0, 0).columnSpan(), 2); // the first's own merged cell
        QCOMPARE(joined->cellAt(1, 0).columnSpan(), 2); // the second's
        QCOMPARE(contents(joined), (QList<QStringList>{{"甲", "甲", ""}, {"1", "1", "3"}, {"4", "5", "9"}}));
        QCOMPARE(TableFormulas::formula(joined, 2, 2), QStringLiteral("=SUM(LEFT)"));
        // The formula moved to row 2 with its cell: 40 + 5 = 45.
        retype(joined, 2, 0, QStringLiteral("40"));
        QTRY_COMPARE(TableTools::cellText(joined, 2, 2), QStringLiteral("45"));
    }

    void mergeNeedsExactlyTwoTables() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        auto [first, second] = twoTables(editor, 2, 2, 2, 2);
        QTextDocument* text = editor.document().current();
        TableFacet* tables = editor.tableFacet();
        // Neither merge, and both checks say why in the same words.
        const auto neither = [&](const QString& why) {
            const QString html = text->toHtml();
            QVERIFY(!tables->canMergeHorizontally());
            QVERIFY(!tables->canMergeVertically());
            QVERIFY2(tables->mergeObstacle(false).startsWith(why), qPrintable(tables->mergeObstacle(false)));
            QCOMPARE(tables->mergeObstacle(true), tables->mergeObstacle(false));
            tables->mergeHorizontally();
            tables->mergeVertically();
            QCOMPARE(text->toHtml(), html);
        };
        // A caret, a selection inside one table, one from text into one table.
        const QString one = QStringLiteral("只选中了一个表格。");
        // A plain caret, a selection within one table and a selection from text into one table all
        // count as one table.
        select(editor, first->cellAt(0, 0).firstPosition(), first->cellAt(0, 0).firstPosition());
        neither(one);
        select(editor, first->cellAt(0, 0).firstPosition(), first->cellAt(1, 1).firstPosition());
        neither(one);
        select(editor, 0, first->cellAt(1, 1).firstPosition());
        neither(one);
        // A caret at position 0 is before any table, which gives a different reason.
        select(editor, 0, 0);
        neither(QStringLiteral("选中的内容里没有表格。"));
        // Three tables reached.
        QTextCursor end(text);
        end.movePosition(QTextCursor::End);
        editor.setTextCursor(end);
        // A third table at the end; a selection from the first to it reaches three tables.
        QTextTable* third = insertTable(editor, 1, 1);
        select(editor, first->cellAt(0, 0).firstPosition(), third->cellAt(0, 0).firstPosition());
        neither(QStringLiteral("选中了两个以上的表格，一次只能合并两个。"));
        // From all the text before to all after the two still counts as two.
        select(editor, 0, second->lastPosition() + 1);
        QVERIFY(tables->canMergeHorizontally());
        QCOMPARE(tables->mergeObstacle(false), QString());
    }

    // Tables inside a cell stand in that cell's line of text: they join side
    // by side, but not one below the other.
    void tablesInACellJoinOnlySideBySide() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QTextTable* outer = insertTable(editor, 1, 1);
        // This table goes inside the outer table's cell, as the parentFrame checks confirm.
        QTextTable* inner1 = insertTable(editor, 1, 1);
        QTextCursor cursor = editor.textCursor();
        // One past inner1's end is still inside the outer cell; the text written there separates
        // the two inner tables.
        cursor.setPosition(inner1->lastPosition() + 1);
        cursor.insertText(QStringLiteral("间"));
        editor.setTextCursor(cursor);
        QTextTable* inner2 = insertTable(editor, 1, 2);
        QCOMPARE(inner1->parentFrame(), outer);
        QCOMPARE(inner2->parentFrame(), outer);
        select(editor, inner1->cellAt(0, 0).firstPosition(), inner2->cellAt(0, 1).firstPosition());
        QVERIFY(editor.tableFacet()->canMergeHorizontally());
        QVERIFY(!editor.tableFacet()->canMergeVertically());
        // Only the vertical join is refused, with the expected reason text, and trying it leaves
        // three tables.
        QVERIFY(editor.tableFacet()->mergeObstacle(true).contains(QStringLiteral("都直接放在正文里")));
        editor.tableFacet()->mergeVertically(); // not possible: nothing changes
        QCOMPARE(tablesOf(editor).size(), 3);
        editor.tableFacet()->mergeHorizontally();
        QCOMPARE(tablesOf(editor).size(), 2);
        // The side-by-side join leaves the outer table and one inner table of 1 + 2 = 3 columns.
        QCOMPARE(inner1->columns(), 3);
        // From the outer table's own text into a table in it: one inside the
        // other is no pair.
        select(editor, inner1->cellAt(0, 2).firstPosition(), inner1->lastPosition() + 2);
        QVERIFY(!editor.tableFacet()->canMergeHorizontally());
        QVERIFY(editor.tableFacet()->mergeObstacle(false).startsWith(QStringLiteral("只选中了一个表格。")));
    }

    // --- sorting --------------------------------------------------------------

    // A formula moves with its row; it never writes over the text sorted
    // into its old place.
    void sortingCarriesFormulas() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QTextTable* table = insertTable(editor, 3, 3);
        fill(table, {{"丙", "5", ""}, {"甲", "1", ""}, {"乙", "7", ""}});
        // C1 = SUM(LEFT) * 2 = 5 * 2 = 10.
        formulaAt(editor, table, 0, 2, QStringLiteral("=SUM(LEFT)*2"));
        QCOMPARE(TableTools::cellText(table, 0, 2), QStringLiteral("10"));
        // The expected contents show rows ordered by column B's numbers, 1, 5, 7.
        QVERIFY(TableTools::sortRows(table, 1, true, true, 0));
        QTest::qWait(10);
        // The formula stays with its row, now row 1, and row 0's C cell receives no formula.
        QCOMPARE(contents(table), (QList<QStringList>{{"甲", "1", ""}, {"丙", "5", "10"}, {"乙", "7", ""}}));
        QCOMPARE(TableFormulas::formula(table, 1, 2), QStringLiteral("=SUM(LEFT)*2"));
        QCOMPARE(TableFormulas::formula(table, 0, 2), QString());
    }

    void sortingMergedCellsIsRefused() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QTextTable* table = insertTable(editor, 3, 2);
        fill(table, {{"乙", "2"}, {"甲", "1"}, {"丙", "3"}});
        // A2 and A3 are merged across rows, which sorting must refuse.
        table->mergeCells(1, 0, 2, 1);
        editor.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
        const QString html = editor.document().current()->toHtml();
        // The sort dialog is accepted unchanged, so the refusal comes from the merged cell alone:
        // one message, and the HTML is unchanged.
        editor.setDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
        editor.tableFacet()->sortDialog();
        QCOMPARE(prompter.messageTexts().size(), 1);
        QVERIFY(prompter.messageTexts().first().contains(QStringLiteral("合并的单元格")));
        QCOMPARE(editor.document().current()->toHtml(), html);
    }
};

// Supplies main, which creates the Qt application object and runs each private slot as a test.
QTEST_MAIN(TestTables)
#include "test_tables.moc"
