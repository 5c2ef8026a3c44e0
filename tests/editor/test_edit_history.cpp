#include "editor/document_editor.h"
#include "editor/edit_history.h"
#include "editor/editor_document.h"
#include "editor/objects/object_item.h"
#include "editor/objects/object_layer.h"
#include "editor/objects_facet.h"
#include "editor/page/page_view.h"
#include "editor/page_facet.h"
#include "editor/revision_facet.h"
#include "editor/sheet_facet.h"
#include "platform/scripted_prompter.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace yz;
using namespace yz::editor;

namespace {

struct Fixture {
    ScriptedPrompter prompter;
    DocumentEditor editor{&prompter};
    Fixture() {
        editor.resize(900, 700);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.pageView()->setFocus();
        editor.textView()->setFocus();
    }
    QWidget* view() { return editor.textView(); }
    QString text() { return editor.document().current()->toPlainText(); }
    int objects() { return editor.objectsFacet()->objectCount(); }
    QRectF geometry(int i) { return editor.document().objects().at(i).geometry; }
    // Types as the keyboard (or an input method committing one character at a
    // time) does; QTest::keyClicks knows only ASCII.
    void type(const QString& s) {
        for (QChar c : s)
            QTest::sendKeyEvent(QTest::Click, view(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void undoKey() { QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier); }
    void redoKey() { QTest::keyClick(view(), Qt::Key_Y, Qt::ControlModifier); }
    // Drags object `index` by `by` pixels with the mouse, as the author does.
    void drag(int index, QPoint by) {
        PageView* page = editor.pageView();
        ObjectItem* item = nullptr;
        for (QGraphicsItem* candidate : page->scene()->items())
            if (auto* object = dynamic_cast<ObjectItem*>(candidate); object && object->index() == index)
                item = object;
        QVERIFY(item);
        page->ensureVisible(item);
        const QPoint from = page->mapFromScene(item->sceneBoundingRect().center());
        QWidget* port = page->viewport();
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, port->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(port, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, from + by / 2, Qt::LeftButton);
        send(QEvent::MouseMove, from + by, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
        QCoreApplication::processEvents(); // the move is committed after the item's own handling
    }
};

} // namespace

class TestEditHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Text and objects are taken back in the order they were made, and done
    // again in that order.
    void textAndObjectsInOrder() {
        Fixture f;
        f.type(QStringLiteral("ab"));
        f.editor.objectsFacet()->insertObject(1);
        f.editor.textView()->setFocus();
        f.type(QStringLiteral("cd"));
        QCOMPARE(f.text(), QStringLiteral("abcd"));
        // Paper and page looks are no edits of the sheet.
        f.editor.pageFacet()->setPageSize(-1, 11);
        f.editor.pageFacet()->setHeaderText(QStringLiteral("页眉"));

        const QList<std::pair<QString, int>> backwards{
            {QStringLiteral("ab"), 1}, {QStringLiteral("ab"), 0}, {QString(), 0}};
        for (const auto& [text, count] : backwards) {
            f.undoKey();
            QCOMPARE(f.text(), text);
            QCOMPARE(f.objects(), count);
        }
        QVERIFY(!f.editor.document().history().canUndo());
        f.undoKey(); // nothing more: nothing changes
        QCOMPARE(f.text(), QString());

        f.editor.redo();
        QCOMPARE(f.text(), QStringLiteral("ab"));
        f.redoKey();
        QCOMPARE(f.objects(), 1);
        QTest::keyClick(f.view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.text(), QStringLiteral("abcd"));
        QVERIFY(!f.editor.document().history().canRedo());
    }

    // A move, a deletion, a group and a change of layer order are one step each.
    void objectStepsUndoAndRedo() {
        Fixture f;
        ObjectsFacet* objects = f.editor.objectsFacet();
        objects->insertObject(1);
        objects->insertObject(13);
        const QList<EwdObject> two = f.editor.document().objects();

        f.drag(1, QPoint(40, 30));
        QVERIFY(f.geometry(1) != two.at(1).geometry);
        f.editor.undo();
        QCOMPARE(f.geometry(1), two.at(1).geometry);
        f.editor.redo();
        QVERIFY(f.geometry(1) != two.at(1).geometry);
        f.editor.undo();

        ObjectLayer* layer = f.editor.pageView()->objectLayer();
        layer->select({0, 1});
        objects->group();
        QVERIFY(f.editor.document().objects().at(0).group >= 0);
        f.editor.undo();
        QCOMPARE(f.editor.document().objects(), two);

        layer->select({0});
        objects->bringForward();
        QVERIFY(f.editor.document().objects() != two);
        f.editor.undo();
        QCOMPARE(f.editor.document().objects(), two);

        layer->select({0});
        QTest::keyClick(f.view(), Qt::Key_Delete);
        QCOMPARE(f.objects(), 1);
        f.undoKey();
        QCOMPARE(f.editor.document().objects(), two);
        f.redoKey();
        QCOMPARE(f.objects(), 1);
    }

    // A new edit after an undo drops what could have been done again, for the
    // text and the objects alike; typing after an undo is a step of its own.
    void newEditDropsTheRedoSteps() {
        Fixture f;
        f.type(QStringLiteral("one"));
        f.editor.objectsFacet()->insertObject(1);
        f.editor.textView()->setFocus();
        f.type(QStringLiteral(" two"));
        f.undoKey();
        f.undoKey();
        QCOMPARE(f.text(), QStringLiteral("one"));
        QCOMPARE(f.objects(), 0);
        f.type(QStringLiteral("!"));
        QVERIFY(!f.editor.document().history().canRedo());
        f.redoKey();
        QCOMPARE(f.text(), QStringLiteral("one!"));
        QCOMPARE(f.objects(), 0);
        f.undoKey();
        QCOMPARE(f.text(), QStringLiteral("one"));
    }

    // Formatting and the marks of revision mode are steps like typing.
    void formattingAndRevisions() {
        Fixture f;
        f.type(QStringLiteral("粗体文字"));
        QTextCursor all(f.editor.document().current());
        all.select(QTextCursor::Document);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        all.mergeCharFormat(bold);
        f.editor.undo();
        QTextCursor first(f.editor.document().current());
        first.setPosition(1);
        QVERIFY(first.charFormat().fontWeight() != QFont::Bold);
        QCOMPARE(f.text(), QStringLiteral("粗体文字"));

        f.editor.revisionFacet()->setRevisionMode(true);
        f.editor.textView()->setFocus();
        QTest::keyClick(f.view(), Qt::Key_End, Qt::ControlModifier);
        f.type(QStringLiteral("新"));
        QCOMPARE(f.editor.document().revisions().size(), 1);
        f.editor.undo();
        QCOMPARE(f.text(), QStringLiteral("粗体文字"));
        QVERIFY(f.editor.document().revisions().isEmpty());
    }

    // Turning to another sheet, and opening a document, start a fresh history:
    // an undo never reaches into a sheet or a document the author left.
    void freshHistoryAfterSheetSwitchAndOpen() {
        Fixture f;
        f.type(QStringLiteral("甲"));
        f.editor.objectsFacet()->insertObject(1);
        const int second = f.editor.sheetFacet()->addSheet(QStringLiteral("乙"));
        f.editor.document().setCurrentIndex(second);
        QVERIFY(!f.editor.document().history().canUndo());
        f.editor.textView()->setFocus();
        f.type(QStringLiteral("乙的字"));
        f.editor.document().setCurrentIndex(0);
        f.editor.undo();
        QCOMPARE(f.text(), QStringLiteral("甲"));
        QCOMPARE(f.objects(), 1);
        QCOMPARE(f.editor.document().sheet(second)->toPlainText(), QStringLiteral("乙的字"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.ewd"));
        QVERIFY(f.editor.saveToPath(path));
        f.editor.textView()->setFocus();
        f.type(QStringLiteral("丙"));
        QVERIFY(f.editor.openDocument(path, QString(), false, false));
        QVERIFY(!f.editor.document().history().canUndo());
        f.undoKey();
        QCOMPARE(f.text(), QStringLiteral("甲"));
        QCOMPARE(f.objects(), 1);
    }

    // The text's right-click menu offers the same history.
    void rightClickMenuUsesTheHistory() {
        Fixture f;
        f.editor.objectsFacet()->insertObject(1);
        std::unique_ptr<QMenu> menu(f.editor.pageView()->createTextMenu(nullptr));
        QAction* undo = menu->actions().at(0);
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QCOMPARE(f.objects(), 0);
    }
};

QTEST_MAIN(TestEditHistory)
#include "test_edit_history.moc"
