/*
 * Qt Test cases that drive a DocumentEditor through its table, objects and page facets, then check
 * the document they leave behind. ScriptedPrompter answers file, input and message requests from a
 * queue and records what was shown, so no test waits on a person. setDialogRunner replaces running
 * a dialog with a lambda that sets the dialog's named child widgets and returns Accepted or
 * Rejected. Each test builds its own prompter and editor, so no state carries from one test to the
 * next. The two helpers below fill a table column and put the caret in a cell, because facet
 * commands act on the caret's cell.
 */
#include "../support/picture_files.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/objects/object_layer.h"
#include "editor/objects_facet.h"
#include "editor/page/page_view.h"
#include "editor/page_facet.h"
#include "editor/table_facet.h"
#include "editor/tables/table_tools.h"
#include "insert_table.h"
#include "platform/scripted_prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace yz;
using namespace yz::editor;
using yz::editor::test::insertTable;

namespace {

// Writes texts[i] into row i of the column, starting at row 0; the list length decides how many
// rows are touched.
void fillColumn(QTextTable* table, int column, const QStringList& texts) {
    for (int row = 0; row < texts.size(); ++row)
        TableTools::setCellText(table, row, column, texts.at(row));
}

// Places the cursor at the cell's first position, so row and column commands act on that row and
// column.
void caretInCell(DocumentEditor& editor, QTextTable* table, int row, int column) {
    editor.setTextCursor(table->cellAt(row, column).firstCursorPosition());
}

} // namespace

class TestFacets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsAndColumns() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        TableFacet* tables = editor.tableFacet();
        QVERIFY(!tables->isTable());
        tables->insertRow(2); // outside a table: nothing
        QTextTable* table = insertTable(editor, 1, 1);
        QVERIFY(table);
        QVERIFY(tables->isTable());

        // On a 1×1 table these deletions leave it at 1×1: the last row and the last column are
        // kept.
        tables->deleteCurrentRow();
        tables->deleteCurrentColumn();
        QCOMPARE(table->rows(), 1);
        QCOMPARE(table->columns(), 1);

        TableTools::setCellText(table, 0, 0, QStringLiteral("中"));
        // The expected cells show that the new row went above the original one, moving "中" to row
        // 1, and that the new column went to its right, leaving column 1 empty.
        tables->insertRow(1);
        tables->insertColumn(2);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 2);
        QCOMPARE(TableTools::cellText(table, 1, 0), QStringLiteral("中"));
        QCOMPARE(TableTools::cellText(table, 1, 1), QString());

        // Row 0 is now the empty inserted row, so deleting it brings "中" back to row 0.
        caretInCell(editor, table, 0, 0);
        tables->deleteCurrentRow();
        QCOMPARE(table->rows(), 1);
        QCOMPARE(TableTools::cellText(table, 0, 0), QStringLiteral("中"));
    }

    void sortRows() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QTextTable* table = insertTable(editor, 4, 2);
        fillColumn(table, 0,
                   {QStringLiteral("名"), QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丙")});
        fillColumn(table, 1,
                   {QStringLiteral("数"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("2")});
        // The caret sits in column 1, and the rows end up ordered by that column.
        caretInCell(editor, table, 1, 1);
        editor.setDialogRunner([](QDialog& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("orderCombo"))->setCurrentIndex(1);
            dialog.findChild<QCheckBox*>(QStringLiteral("numericCheck"))->setChecked(true);
            dialog.findChild<QCheckBox*>(QStringLiteral("headerCheck"))->setChecked(true);
            return int(QDialog::Accepted);
        });
        // The header row stays first. The other rows are ordered 10, 9, 2 because the numeric box
        // is checked; a plain text order would not put "10" first. Each row's name moves with its
        // number.
        editor.tableFacet()->sortDialog();
        QStringList names, numbers;
        for (int row = 0; row < 4; ++row) {
            names << TableTools::cellText(table, row, 0);
            numbers << TableTools::cellText(table, row, 1);
        }
        QCOMPARE(names, (QStringList{QStringLiteral("名"), QStringLiteral("甲"), QStringLiteral("乙"),
                                     QStringLiteral("丙")}));
        QCOMPARE(numbers, (QStringList{QStringLiteral("数"), QStringLiteral("10"), QStringLiteral("9"),
                                       QStringLiteral("2")}));

        // After row 1's two cells are merged, sortRows returns false, so rows that hold a merged
        // cell are not sorted.
        table->mergeCells(1, 0, 1, 2);
        QVERIFY(!TableTools::sortRows(table, 0, true, false, 0));
    }

    void splitCell() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QTextTable* table = insertTable(editor, 2, 2);
        caretInCell(editor, table, 0, 1);
        editor.setDialogRunner([](QDialog& dialog) {
            dialog.findChild<QSpinBox*>(QStringLiteral("columnsSpin"))->setValue(3);
            dialog.findChild<QSpinBox*>(QStringLiteral("rowsSpin"))->setValue(1);
            return int(QDialog::Accepted);
        });
        // Splitting cell (0,1) into 3 columns and 1 row widens the table from 2 to 2 + 3 − 1 = 4
        // columns.
        editor.tableFacet()->splitCellDialog();
        QCOMPARE(table->columns(), 4);
        QCOMPARE(table->cellAt(0, 1).columnSpan(), 1);
        QCOMPARE(table->cellAt(0, 3).columnSpan(), 1);
        // The row below keeps one cell under the split one.
        QCOMPARE(table->cellAt(1, 1).columnSpan(), 3);
        // Column 0 is left of the split and is not affected.
        QCOMPARE(table->cellAt(1, 0).columnSpan(), 1);
    }

    void objectsArrangeAndGroup() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        ObjectsFacet* objects = editor.objectsFacet();
        ObjectLayer* layer = editor.pageView()->objectLayer();
        // Each insertion selects only the newest object, so the selection stays at one and
        // grouping is not offered.
        objects->insertObject(13);
        QCOMPARE(objects->objectCount(), 1);
        QCOMPARE(objects->selectedCount(), 1);
        QVERIFY(!objects->canGroup());
        objects->insertObject(1);
        objects->insertObject(0);
        QCOMPARE(objects->objectCount(), 3);
        QCOMPARE(objects->selectedCount(), 1);

        QList<EwdObject> list = editor.document().objects();
        // The bottoms are 300, 450 and 200, and alignBottom moves all three to 450, the lowest of
        // them.
        list[0].geometry = QRectF(100, 100, 200, 200);
        list[1].geometry = QRectF(400, 150, 100, 300);
        list[2].geometry = QRectF(1000, 120, 300, 80);
        editor.document().setObjects(list);
        layer->select({0, 1, 2});
        objects->alignBottom();
        // The widths are 200, 100 and 300, and each becomes 200.
        objects->sameWidth();
        list = editor.document().objects();
        for (const EwdObject& object : list) {
            QCOMPARE(object.geometry.bottom(), 450.0);
            QCOMPARE(object.geometry.width(), 200.0);
        }
        objects->equalHorizontalSpacing();
        list = editor.document().objects();
        // From 100 to 1200 (the right edge before), three 200-wide objects: gaps of 250.
        QCOMPARE(list.at(0).geometry.left(), 100.0);
        // 1100 of span minus 600 of widths leaves 500 for two gaps, so the middle object's left is
        // 100 + 200 + 250.
        QCOMPARE(list.at(1).geometry.left(), 550.0);
        QCOMPARE(list.at(2).geometry.left(), 1000.0);

        // Layers: the first object goes up one step, past the second only.
        layer->select({0});
        objects->bringForward();
        list = editor.document().objects();
        QVERIFY(list.at(0).z > list.at(1).z);
        QVERIFY(list.at(0).z < list.at(2).z);
        // One step back would only undo the raise; the second step puts object 0 below object 1.
        objects->sendBackward();
        objects->sendBackward();
        list = editor.document().objects();
        QVERIFY(list.at(0).z < list.at(1).z);

        layer->select({0, 2});
        QVERIFY(objects->canGroup());
        // Members share one group id of 0 or more; an object outside the group keeps −1.
        objects->group();
        list = editor.document().objects();
        QVERIFY(list.at(0).group >= 0);
        QCOMPARE(list.at(0).group, list.at(2).group);
        QCOMPARE(list.at(1).group, -1);
        // Choosing one member chooses its group.
        layer->select({2});
        QCOMPARE(layer->selected(), (QList<int>{0, 2}));
    }

    // A picture object takes a picture within bounds; anything else gets a
    // message and no object.
    void pictureObjectsOnlyFromUsablePictures() {
        // Three files are made: a real 40×20 PNG, a text file named like a PNG, and a BMP made
        // only of the header that hugeBmpHeader returns.
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("好.png"));
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(good));
        const QString text = dir.filePath(QStringLiteral("文字.png"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        const QByteArray huge = yz::test::hugeBmpHeader();
        const QString big = dir.filePath(QStringLiteral("大.bmp"));
        QFile bigFile(big);
        QVERIFY(bigFile.open(QIODevice::WriteOnly));
        bigFile.write(huge);
        bigFile.close();

        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        // Each refused file leaves the object count at zero and adds one message, so two refusals
        // give two messages.
        for (const QString& bad : {text, big}) {
            prompter.queueFile(bad);
            editor.objectsFacet()->insertObject(11);
            QCOMPARE(editor.objectsFacet()->objectCount(), 0);
        }
        QCOMPARE(prompter.messageTexts().size(), 2);
        prompter.queueFile(good);
        editor.objectsFacet()->insertObject(11);
        QCOMPARE(editor.objectsFacet()->objectCount(), 1);
    }

    void deleteKeyRemovesChosenObjectsNotText() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        // Text is written first, so the test can show that Delete leaves it alone.
        QTextCursor(editor.document().current()).insertText(QStringLiteral("正文"));
        editor.objectsFacet()->insertObject(1);
        editor.objectsFacet()->insertObject(13);
        editor.pageView()->objectLayer()->select({0});
        // With object 0 chosen, Delete removes only that object, so the kind 13 object remains,
        // and the selection is then empty.
        QTest::keyClick(editor.textView(), Qt::Key_Delete);
        QCOMPARE(editor.objectsFacet()->objectCount(), 1);
        QCOMPARE(editor.document().objects().first().kind, 13);
        QCOMPARE(editor.document().current()->toPlainText(), QStringLiteral("正文"));
        QCOMPARE(editor.objectsFacet()->selectedCount(), 0);
    }

    // Seals and watermarks are retyped in a box; buttons and text frames are
    // edited where they stand (test_object_kinds).
    void doubleClickRetypesObjectWords() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        editor.objectsFacet()->insertObject(18);
        prompter.queueInput(QStringLiteral("旁白"));
        // activate opens the box, and the queued input fills it.
        editor.pageView()->objectLayer()->activate(0);
        QCOMPARE(editor.document().objects().first().properties.value(QStringLiteral("text")).toString(),
                 QStringLiteral("旁白"));
        // The box opens with the current words as its initial text.
        editor.pageView()->objectLayer()->editText(0); // cancelled: the words stay
        QCOMPARE(prompter.shown().last().input.initialText, QStringLiteral("旁白"));
        QCOMPARE(editor.document().objects().first().properties.value(QStringLiteral("text")).toString(),
                 QStringLiteral("旁白"));
    }

    void arcAndObjectsOnPageImage() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        // The geometry is centre (500, 800) with radius 300: left 500 − 300 = 200, top 800 − 300 =
        // 500, size 2 × 300 = 600.
        editor.objectsFacet()->drawArc(500, 800, 300, 0, 250, 2);
        QCOMPARE(editor.document().objects().size(), 1);
        const EwdObject arc = editor.document().objects().first();
        QCOMPARE(arc.page, 1);
        QCOMPARE(arc.geometry, QRectF(200, 500, 600, 600));

        editor.objectsFacet()->insertObject(13); // a filled star
        QList<EwdObject> list = editor.document().objects();
        list[1].geometry = QRectF(1000, 1000, 400, 400);
        editor.document().setObjects(list);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("star.png"));
        QVERIFY(editor.pageFacet()->writePageImage(file, 1, 100, false));
        const QImage image(file);
        // 1200 is the centre of the 1000–1400 box in tenths of a millimetre. At 254 tenths per
        // inch and 96 pixels per inch, it maps to pixel 454.
        const QPoint centre(qRound(1200 / 254.0 * 96), qRound(1200 / 254.0 * 96));
        QVERIFY(QColor(image.pixel(centre)) != QColor(Qt::white));
        // Pixel (5,5) lies far from both objects and must stay white.
        QCOMPARE(QColor(image.pixel(5, 5)), QColor(Qt::white));
    }

    void cancelledInsertionsAddNothing() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        // Every dialog is rejected.
        editor.setDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
        for (int kind : {2, 11, 21, 24, 25, 26, 27, -1})
            editor.objectsFacet()->insertObject(kind);
        QCOMPARE(editor.objectsFacet()->objectCount(), 0);
        QVERIFY(!editor.tableFacet()->isTable());
        QVERIFY(!editor.isModified());
    }
};

QTEST_MAIN(TestFacets)
#include "test_facets.moc"
