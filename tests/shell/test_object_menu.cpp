/*
 * Drives the object items of the insert menu through a whole application fixture. An embedded file
 * is inserted, saved with the document, and its source is deleted before reopening. Its bytes are
 * then taken back twice: through the object's own menu, and by a double click that hands a copy to
 * the fixture's launcher. A second test fills a chart through a scripted dialog runner, adds a
 * button and a text frame, then edits the button's caption in place. Prompter answers are consumed
 * in the order commands ask, so each queueFile must come before the trigger that opens the prompt.
 */
#include "app_fixture.h"

#include "editor/dialogs/chart_dialog.h"
#include "editor/editor_document.h"
#include "editor/objects/chart_data.h"
#include "editor/objects/embedded_file.h"
#include "editor/objects/in_place_editor.h"
#include "editor/objects/object_commands.h"
#include "editor/objects/object_layer.h"
#include "editor/objects/object_painter.h"
#include "editor/objects_facet.h"
#include "editor/page/page_geometry.h"
#include "editor/page/page_view.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace yz;
using namespace yz::editor;

namespace {

// An unopenable file yields a marker instead of an empty array, so a failed comparison with the
// expected bytes shows the cause rather than only a size difference.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Matches the exact visible text, so a label must be given with any trailing ellipsis as the menu
// shows it; nullptr when no item matches.
QAction* menuAction(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// The object items of the 插入 menu on a whole 砚舟.
class TestObjectMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void embeddedFileThroughTheMenus() {
        AppFixture f;
        // The payload is an 8-byte header, 70000 zero bytes and the 6 UTF-8 bytes of a
        // two-character tail: 8 + 70000 + 6 = 70014 bytes, so a copy cut short anywhere loses the
        // tail and fails the comparison.
        QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
        bytes += QByteArray(70000, '\0') + QByteArray("尾部", 6);
        const QString original = f.file(QStringLiteral("人物关系.png"));
        {
            // The inner scope closes the file, so every byte is on disk before the insert command
            // reads it.
            QFile file(original);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        f.prompter.queueFile(original);
        f.action(yz::app::Command::InsertOleObject)->trigger();
        QCOMPARE(f.editor()->objectsFacet()->objectCount(), 1);

        const QString saved = f.file(QStringLiteral("带附件.ewd"));
        f.prompter.queueFile(saved);
        f.action(yz::app::Command::SaveAs)->trigger();
        QVERIFY(QFileInfo::exists(saved));
        // With the source gone and the objects cleared, the one object after Open can only come
        // from the saved document, so its bytes must have been stored in it.
        QFile::remove(original);
        f.editor()->document().setObjects({});
        f.prompter.queueFile(saved);
        f.action(yz::app::Command::Open)->trigger();
        QCOMPARE(f.editor()->objectsFacet()->objectCount(), 1);

        // Index 0 is the only object; with no parent the menu is owned by the unique_ptr.
        std::unique_ptr<QMenu> menu(f.editor()->objectCommands()->createMenu(0, nullptr));
        QVERIFY(menu);
        const QString out = f.file(QStringLiteral("取回.png"));
        f.prompter.queueFile(out);
        menuAction(menu.get(), QStringLiteral("另存为..."))->trigger();
        QCOMPARE(readAll(out), bytes);

        // A double click on the icon, with the chapter refresh that every
        // click runs; the application's launcher gets the copy, so nothing
        // is started here.
        QApplication::setActiveWindow(f.window());
        PageView* view = f.editor()->pageView();
        const EwdObject& object = f.editor()->document().objects().first();
        // Object pages are counted from 1 and page rects from 0; the object's centre is converted
        // from object units to pixels, added to the page corner, then mapped from scene to
        // viewport coordinates for the click.
        const QPointF corner =
            PageGeometry(f.editor()->document().page()).pageRect(object.page - 1).topLeft();
        const QPointF centre = corner + QPointF(ObjectPainter::toPixels(object.geometry.center().x()),
                                                ObjectPainter::toPixels(object.geometry.center().y()));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(centre));
        // Retries while events are processed, since the copy reaches the launcher only after the
        // click's handling runs.
        QTRY_COMPARE(f.launcher.files().size(), 1);
        // The copy keeps the inserted file's name although that file was deleted, so the name
        // travels with the object through save and open.
        QCOMPARE(QFileInfo(f.launcher.files().first()).fileName(), QStringLiteral("人物关系.png"));
        QCOMPARE(readAll(f.launcher.files().first()), bytes);
    }

    void chartButtonAndTextFrameFromTheMenu() {
        AppFixture f;
        // The runner replaces running the dialog: any dialog that is not the chart dialog is
        // rejected, and the chart dialog gets kind 0 and two labelled rows.
        f.editor()->setDialogRunner([](QDialog& dialog) {
            auto* chart = qobject_cast<ChartDialog*>(&dialog);
            if (!chart)
                return int(QDialog::Rejected);
            chart->findChild<QComboBox*>(QStringLiteral("chartKindCombo"))->setCurrentIndex(0);
            chart->setRowCount(2);
            chart->setRow(0, QStringLiteral("上午"), QStringLiteral("1200"));
            chart->setRow(1, QStringLiteral("下午"), QStringLiteral("3400"));
            return int(QDialog::Accepted);
        });
        f.action(yz::app::Command::InsertChart)->trigger();
        f.action(yz::app::Command::InsertButton)->trigger();
        f.action(yz::app::Command::InsertTextFrame)->trigger();
        // Objects keep insertion order, so index 0 is the chart, 1 the button and 2 the text
        // frame, whose kinds are checked as the raw numbers the document stores.
        const QList<EwdObject> objects = f.editor()->document().objects();
        QCOMPARE(objects.size(), 3);
        const ChartData chart = ChartData::fromObject(objects.at(0));
        QCOMPARE(chart.labels, (QStringList{QStringLiteral("上午"), QStringLiteral("下午")}));
        QCOMPARE(chart.values, (QList<double>{1200, 3400}));
        QCOMPARE(objects.at(1).kind, 0);
        QCOMPARE(objects.at(2).kind, 23);

        // A double click on the button opens its caption for editing.
        ObjectLayer* layer = f.editor()->pageView()->objectLayer();
        // Activating index 1 opens the button's caption editor with its default text.
        layer->activate(1);
        QVERIFY(layer->inPlaceEditor()->captionEdit());
        QCOMPARE(layer->inPlaceEditor()->captionEdit()->text(), QStringLiteral("按钮"));
        layer->inPlaceEditor()->captionEdit()->setText(QStringLiteral("目录"));
        // true commits the edit; the document takes the new text only after events run, hence the
        // retrying comparison on the text property.
        layer->inPlaceEditor()->finish(true);
        QTRY_COMPARE(
            f.editor()->document().objects().at(1).properties.value(QStringLiteral("text")).toString(),
            QStringLiteral("目录"));
    }
};

// Builds the application object and runs the private slots in declaration order.
QTEST_MAIN(TestObjectMenu)
#include "test_object_menu.moc"
