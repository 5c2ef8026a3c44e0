#include "editor/dialogs/chart_dialog.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/objects/chart_data.h"
#include "editor/objects/chart_layout.h"
#include "editor/objects/chart_painter.h"
#include "editor/objects/copy_watcher.h"
#include "editor/objects/embedded_file.h"
#include "editor/objects/frame_text_editor.h"
#include "editor/objects/in_place_editor.h"
#include "editor/objects/object_commands.h"
#include "editor/objects/object_layer.h"
#include "editor/objects/object_painter.h"
#include "editor/objects_facet.h"
#include "editor/page/page_geometry.h"
#include "editor/page/page_view.h"
#include "editor/page_facet.h"
#include "platform/launcher.h"
#include "platform/scripted_prompter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>
#include <cmath>

using namespace yz;
using namespace yz::editor;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every byte value, a NUL-laden header and a CR LF pair that a text-mode
// write would mangle.
QByteArray awkwardBytes() {
    QByteArray bytes("%PDF-1.4\r\n\0\0\x1a", 13);
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 37 + i / 256) & 0xFF));
    return bytes;
}

EwdObject chartObject(ChartData::Kind kind, const QList<double>& values) {
    ChartData data;
    data.kind = kind;
    data.title = QStringLiteral("月票");
    for (int i = 0; i < values.size(); ++i)
        data.labels << QStringLiteral("第%1卷").arg(i + 1);
    data.values = values;
    EwdObject object;
    object.kind = ObjectPainter::Chart;
    data.writeTo(object);
    return object;
}

QImage painted(const EwdObject& object, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ObjectPainter::paint(&painter, object, QRectF(QPointF(), size));
    return image;
}

// Chinese arrives through the input method, as from a pinyin input.
void typeChinese(QWidget* view, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(view, &event);
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

// A shown editor in the active window: the scene hands keys and focus to
// the editors laid over objects only then, as on the desktop.
struct ShownEditor {
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    DocumentEditor editor{&prompter};
    ShownEditor() {
        editor.setLauncher(&launcher);
        editor.resize(900, 700);
        editor.show();
        QApplication::setActiveWindow(&editor);
        editor.textView()->setFocus();
    }
    ObjectLayer* layer() { return editor.pageView()->objectLayer(); }
    InPlaceEditor* inPlace() { return layer()->inPlaceEditor(); }
    QString property(int index, const char* key) {
        return editor.document().objects().value(index).properties.value(QLatin1String(key)).toString();
    }
    // The object's centre in the view's viewport.
    QPoint centreOf(int index) {
        const EwdObject& object = editor.document().objects().at(index);
        PageView* view = editor.pageView();
        const QRectF rect(ObjectPainter::toPixels(object.geometry.left()),
                          ObjectPainter::toPixels(object.geometry.top()),
                          ObjectPainter::toPixels(object.geometry.width()),
                          ObjectPainter::toPixels(object.geometry.height()));
        return view->mapFromScene(rect.center());
    }
};

} // namespace

class TestObjectKinds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // New objects land where the author writes: under the caret on its page,
    // the next one a little further on rather than on top; with the caret
    // out of sight, on the page in view.
    void newObjectsGoToTheCaretAndDoNotPileUp() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        editor.resize(900, 700);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        PageView* view = editor.pageView();
        QTextCursor cursor(editor.document().current());
        cursor.insertText(QStringLiteral("第一段。"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("第二段，对象放在这里之后"));
        editor.setTextCursor(cursor);
        QApplication::processEvents();
        const PageGeometry geometry(editor.document().page());
        const QPointF caret = view->caretRect().bottomLeft() - geometry.pageRect(0).topLeft();
        const QPointF expected(ObjectPainter::toTenthsMm(caret.x()), ObjectPainter::toTenthsMm(caret.y()));
        QVERIFY(expected.x() > 250 && expected.y() > 250); // past the margins, below the first line

        const QList<int> kinds{ObjectPainter::Button, ObjectPainter::TextFrame, ObjectPainter::SquareSeal};
        for (int kind : kinds)
            editor.objectsFacet()->insertObject(kind);
        const QList<EwdObject> objects = editor.document().objects();
        QCOMPARE(objects.size(), 3);
        QCOMPARE(objects.at(0).page, 1);
        QVERIFY2(
            (objects.at(0).geometry.topLeft() - expected).manhattanLength() < 2,
            qPrintable(
                QStringLiteral("%1,%2").arg(objects.at(0).geometry.x()).arg(objects.at(0).geometry.y())));
        QCOMPARE(objects.at(1).geometry.topLeft(), objects.at(0).geometry.topLeft() + QPointF(50, 50));
        QCOMPARE(objects.at(2).geometry.topLeft(), objects.at(1).geometry.topLeft() + QPointF(50, 50));

        // Three pages on; the caret stays on the first, out of sight.
        for (int i = 0; i < 150; ++i)
            cursor.insertText(QStringLiteral("\n夜色如墨，长街尽头传来马蹄声。"));
        editor.setTextCursor(QTextCursor(editor.document().current()));
        QApplication::processEvents();
        view->centerOn(geometry.pageRect(2).center());
        QApplication::processEvents();
        QCOMPARE(view->visiblePage(), 2);
        editor.objectsFacet()->insertObject(ObjectPainter::Button);
        const EwdObject far = editor.document().objects().last();
        QCOMPARE(far.page, 3);
        const EwdPage& page = editor.document().page();
        QCOMPARE(far.geometry.topLeft(),
                 QPointF(page.marginLeftHundredthsMm / 10 + 100, page.marginTopHundredthsMm / 10 + 100));
    }

    // The file goes into the document whole, comes back out of a saved and
    // reopened one byte for byte through the object's menu, and a double
    // click hands its program a private copy with the same bytes.
    void embeddedFileSurvivesSaveOpenAndWritesBack() {
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("设定集.pdf"));
        writeFile(original, awkwardBytes());

        ShownEditor first;
        first.prompter.queueFile(original);
        first.editor.objectsFacet()->insertObject(26);
        QCOMPARE(first.editor.objectsFacet()->objectCount(), 1);
        QCOMPARE(EmbeddedFile::name(first.editor.document().objects().first()), QStringLiteral("设定集.pdf"));
        const QString saved = dir.filePath(QStringLiteral("第一章.ewd"));
        QVERIFY(first.editor.saveToPath(saved));
        QFile::remove(original); // the document no longer needs it

        ShownEditor second;
        QVERIFY(second.editor.openDocument(saved, QString(), false, false));
        QCOMPARE(second.editor.document().objects().size(), 1);

        QMenu* menu = second.editor.objectCommands()->createMenu(0, nullptr);
        QVERIFY(menu);
        QAction* saveAs = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("另存为..."))
                saveAs = action;
        }
        QVERIFY(saveAs);
        const QString out = dir.filePath(QStringLiteral("取出.pdf"));
        second.prompter.queueFile(out);
        saveAs->trigger();
        delete menu;
        QCOMPARE(second.prompter.shown().last().file.fileName, QStringLiteral("设定集.pdf"));
        QCOMPARE(fileBytes(out), awkwardBytes());

        // A real double click on the icon.
        QTest::mouseDClick(second.editor.pageView()->viewport(), Qt::LeftButton, {}, second.centreOf(0));
        QTRY_COMPARE(second.launcher.files().size(), 1);
        const QString copy = second.launcher.files().first();
        QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("设定集.pdf"));
        QVERIFY(!copy.startsWith(dir.path()));
        QCOMPARE(fileBytes(copy), awkwardBytes());
        const QFile::Permissions others = QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                          QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup;
        QCOMPARE(QFileInfo(QFileInfo(QFileInfo(copy).path()).path()).permissions() & others,
                 QFile::Permissions());
        // Opened twice: a second copy beside, the first one left alone.
        second.layer()->activate(0);
        QCOMPARE(second.launcher.files().size(), 2);
        QVERIFY(second.launcher.files().at(1) != copy);
        QVERIFY(QFileInfo::exists(copy));
        QVERIFY(second.prompter.messageTexts().isEmpty());
    }

    // Edits made in the other program to the opened copy come back into the
    // document when the author says so, as one step of the history; saved
    // by writing a new file and renaming it over the copy, as many programs
    // do, they are noticed too. Declined, the same content is not asked
    // about again.
    void editedCopyIsTakenBack() {
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("大纲.txt"));
        writeFile(original, "第一稿");
        ShownEditor shown;
        shown.prompter.queueFile(original);
        QVERIFY(shown.editor.objectCommands()->insertEmbedded());
        QVERIFY(shown.editor.objectCommands()->openEmbedded(0));
        QCOMPARE(shown.launcher.files().size(), 1);
        const QString copy = shown.launcher.files().first();
        const int asked = shown.prompter.shown().size();

        shown.prompter.queueAnswer(Answer::Yes);
        writeFile(copy, "第二稿，改过了");
        QTRY_COMPARE_WITH_TIMEOUT(shown.prompter.shown().size(), asked + 1, 5000);
        const MessageRequest question = shown.prompter.shown().last().message;
        QVERIFY2(question.text.contains(QStringLiteral("大纲.txt")) &&
                     question.text.contains(QStringLiteral("收回")),
                 qPrintable(question.text));
        QCOMPARE(question.buttons, MessageButtons::YesNo);
        QCOMPARE(EmbeddedFile::bytes(shown.editor.document().objects().at(0)), QByteArray("第二稿，改过了"));
        shown.editor.undo();
        QCOMPARE(EmbeddedFile::bytes(shown.editor.document().objects().at(0)), QByteArray("第一稿"));
        shown.editor.redo();

        // Written beside and renamed over the copy; declined this time.
        shown.prompter.queueAnswer(Answer::No);
        writeFile(copy + QStringLiteral(".tmp"), "第三稿");
        QVERIFY(QFile::remove(copy));
        QVERIFY(QFile::rename(copy + QStringLiteral(".tmp"), copy));
        QTRY_COMPARE_WITH_TIMEOUT(shown.prompter.shown().size(), asked + 2, 5000);
        QCOMPARE(EmbeddedFile::bytes(shown.editor.document().objects().at(0)), QByteArray("第二稿，改过了"));
        // The same bytes again (touched, not changed): no new question.
        writeFile(copy, "第三稿");
        QTest::qWait(CopyWatcher::quietMs * 3);
        QCOMPARE(shown.prompter.shown().size(), asked + 2);
        // A later edit is offered again and taken back into the file as saved.
        shown.prompter.queueAnswer(Answer::Yes);
        writeFile(copy, "第四稿");
        QTRY_COMPARE_WITH_TIMEOUT(shown.prompter.shown().size(), asked + 3, 5000);
        QCOMPARE(EmbeddedFile::bytes(shown.editor.document().objects().at(0)), QByteArray("第四稿"));
        QVERIFY(shown.editor.isModified());
    }

    void embeddingRefusesFilesItCannotTake_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("gone") << QStringLiteral("不在.txt") << QStringLiteral("不存在");
        QTest::newRow("folder") << QStringLiteral("文件夹") << QStringLiteral("无法读取");
        QTest::newRow("over the limit") << QStringLiteral("大.zip") << QStringLiteral("太大");
    }
    void embeddingRefusesFilesItCannotTake() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("文件夹"));
        QFile big(dir.filePath(QStringLiteral("大.zip")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(EmbeddedFile::maxBytes + 1)); // sparse: no disk spent
        big.close();

        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        editor.setProgramName(QStringLiteral("砚舟"));
        prompter.queueFile(dir.filePath(name));
        editor.objectsFacet()->insertObject(26);
        QCOMPARE(editor.objectsFacet()->objectCount(), 0);
        QCOMPARE(prompter.messageTexts().size(), 1);
        QVERIFY2(prompter.messageTexts().first().contains(message),
                 qPrintable(prompter.messageTexts().first()));
        QCOMPARE(prompter.shown().last().message.caption, QStringLiteral("砚舟"));
        QVERIFY(!editor.isModified());
    }

    // Files and pictures together stay within what a document can hold, so
    // it can always be saved and read back: a full document takes neither.
    void fullDocumentTakesNoMoreFilesOrPictures() {
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("小.txt"));
        writeFile(text, QByteArray(100, 'x'));
        const QString picture = dir.filePath(QStringLiteral("小.png"));
        QImage(8, 8, QImage::Format_RGB32).save(picture);

        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        EwdObject full;
        full.kind = ObjectPainter::Embedded;
        EmbeddedFile::store(full, QStringLiteral("满.bin"),
                            QByteArray(EmbeddedFile::maxDocumentBytes - 50, '\0'));
        editor.document().setObjects({full});
        for (const auto& [file, kind] : {std::pair{text, 26}, std::pair{picture, 11}}) {
            prompter.queueFile(file);
            editor.objectsFacet()->insertObject(kind);
            QCOMPARE(editor.objectsFacet()->objectCount(), 1);
            QVERIFY2(prompter.messageTexts().last().contains(QStringLiteral("已近上限")),
                     qPrintable(prompter.messageTexts().last()));
        }
    }

    // A name from a document made elsewhere never leads the copy out of its
    // folder, and a program is run only after the author said yes.
    void openedCopiesStayInTheirFolderAndProgramsAsk() {
        ScriptedPrompter prompter;
        RecordingLauncher launcher;
        DocumentEditor editor(&prompter);
        editor.setLauncher(&launcher);
        QList<EwdObject> objects;
        for (const QString& name : {QStringLiteral("../../逃出.txt"), QStringLiteral("安装.sh")}) {
            EwdObject object;
            object.kind = ObjectPainter::Embedded;
            object.geometry = QRectF(100, 100, 300, 260);
            EmbeddedFile::store(object, name, QByteArrayLiteral("echo hi\n"));
            objects << object;
        }
        editor.document().setObjects(objects);
        QVERIFY(editor.objectCommands()->openEmbedded(0));
        QCOMPARE(QFileInfo(launcher.files().first()).fileName(), QStringLiteral("逃出.txt"));
        QVERIFY(!launcher.files().first().contains(QStringLiteral("..")));

        prompter.queueAnswer(Answer::No);
        QVERIFY(!editor.objectCommands()->openEmbedded(1));
        QCOMPARE(launcher.files().size(), 1);
        QCOMPARE(prompter.shown().last().message.defaultButton, std::optional<Answer>(Answer::No));
        prompter.queueAnswer(Answer::Yes);
        QVERIFY(editor.objectCommands()->openEmbedded(1));
        QCOMPARE(launcher.files().size(), 2);
        // The copy is no program of its own: nothing runs it by accident.
        QVERIFY(!(QFileInfo(launcher.files().last()).permissions() & QFile::ExeOwner));
    }

    void buttonCaptionEditedInPlace() {
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("按钮.ewd"));
        ShownEditor shown;
        shown.editor.objectsFacet()->insertObject(0);
        QTest::mouseDClick(shown.editor.pageView()->viewport(), Qt::LeftButton, {}, shown.centreOf(0));
        QTRY_VERIFY(shown.inPlace()->captionEdit());
        QLineEdit* line = shown.inPlace()->captionEdit();
        QCOMPARE(line->text(), QStringLiteral("按钮"));
        // Keys go to the view, as the author types them; all of the old
        // caption is chosen, so typing replaces it. Backspace belongs to the
        // caption, not to the object.
        typeChinese(shown.editor.textView(), QStringLiteral("下一章"));
        QTest::keyClicks(shown.editor.textView(), "x");
        QTest::keyClick(shown.editor.textView(), Qt::Key_Backspace);
        QTest::keyClick(shown.editor.textView(), Qt::Key_Return);
        QTRY_COMPARE(shown.property(0, "text"), QStringLiteral("下一章"));
        QCOMPARE(shown.editor.objectsFacet()->objectCount(), 1);
        // The caret is back in the text and the button not chosen: the next
        // Backspace is the text's.
        QCOMPARE(shown.editor.objectsFacet()->selectedCount(), 0);
        QVERIFY(!shown.layer()->isEditing());

        // A double click as the window system delivers it, through the
        // view's relay of every click.
        QVERIFY(QTest::qWaitForWindowExposed(&shown.editor));
        QWindow* window = shown.editor.windowHandle();
        const QPoint inWindow = shown.editor.pageView()->viewport()->mapTo(&shown.editor, shown.centreOf(0));
        QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow);
        QTRY_VERIFY(shown.layer()->isEditing());
        QTest::keyClick(shown.editor.textView(), Qt::Key_Return);
        QVERIFY(!shown.layer()->isEditing());

        // Esc throws the edit away.
        shown.layer()->activate(0);
        QVERIFY(shown.inPlace()->captionEdit());
        typeChinese(shown.editor.textView(), QStringLiteral("作废"));
        QTest::keyClick(shown.editor.textView(), Qt::Key_Escape);
        QVERIFY(!shown.layer()->isEditing());
        QTest::qWait(20);
        QCOMPARE(shown.property(0, "text"), QStringLiteral("下一章"));

        // A click into the text keeps what was typed.
        shown.layer()->activate(0);
        typeChinese(shown.editor.textView(), QStringLiteral("上一章"));
        QTest::mouseClick(shown.editor.pageView()->viewport(), Qt::LeftButton, {},
                          shown.centreOf(0) + QPoint(0, 200));
        QTRY_COMPARE(shown.property(0, "text"), QStringLiteral("上一章"));
        QVERIFY(!shown.layer()->isEditing());

        QVERIFY(shown.editor.saveToPath(saved));
        ScriptedPrompter prompter;
        DocumentEditor reopened(&prompter);
        QVERIFY(reopened.openDocument(saved, QString(), false, false));
        QCOMPARE(reopened.document().objects().first().properties.value(QStringLiteral("text")).toString(),
                 QStringLiteral("上一章"));
    }

    void textFrameRichTextEditedInPlace() {
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("文本框.ewd"));
        ShownEditor shown;
        shown.editor.objectsFacet()->insertObject(23);
        shown.layer()->activate(0);
        FrameTextEditor* frame = shown.inPlace()->frameEditor();
        QVERIFY(frame);
        typeChinese(shown.editor.textView(), QStringLiteral("：旁白"));
        // Some of it bold, as the author would make it with the font command.
        QTextCursor cursor(frame->document());
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(bold);
        QTest::keyClick(shown.editor.textView(), Qt::Key_Escape); // ends and keeps
        QTRY_COMPARE(shown.property(0, "text"), QStringLiteral("文本框：旁白"));
        QVERIFY(!shown.layer()->isEditing());
        QVERIFY(shown.editor.saveToPath(saved));

        ScriptedPrompter prompter;
        DocumentEditor reopened(&prompter);
        QVERIFY(reopened.openDocument(saved, QString(), false, false));
        QTextDocument text;
        text.setHtml(
            reopened.document().objects().first().properties.value(QStringLiteral("html")).toString());
        QCOMPARE(text.toPlainText(), QStringLiteral("文本框：旁白"));
        QTextCursor last(&text);
        last.movePosition(QTextCursor::End);
        QCOMPARE(last.charFormat().fontWeight(), int(QFont::Bold));
        QTextCursor first(&text);
        first.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(first.charFormat().fontWeight(), int(QFont::Normal));
    }

    // A save while words are being typed over an object keeps them, and
    // the typing goes on.
    void saveDuringEditingKeepsTheWords() {
        QTemporaryDir dir;
        ShownEditor shown;
        shown.editor.objectsFacet()->insertObject(23);
        shown.layer()->activate(0);
        typeChinese(shown.editor.textView(), QStringLiteral("未完"));
        const QString copy = dir.filePath(QStringLiteral("备份.ewd"));
        QVERIFY(shown.editor.writeCopy(copy));
        QVERIFY(shown.layer()->isEditing());
        typeChinese(shown.editor.textView(), QStringLiteral("待续"));
        QTest::keyClick(shown.editor.textView(), Qt::Key_Escape);
        QTRY_COMPARE(shown.property(0, "text"), QStringLiteral("文本框未完待续"));

        ScriptedPrompter prompter;
        DocumentEditor reopened(&prompter);
        QVERIFY(reopened.openDocument(copy, QString(), false, false));
        QCOMPARE(reopened.document().objects().first().properties.value(QStringLiteral("text")).toString(),
                 QStringLiteral("文本框未完"));
    }

    // Long words wrap inside the frame and stop at its lower edge.
    void textFrameWrapsAndClips() {
        EwdObject frame;
        frame.kind = ObjectPainter::TextFrame;
        frame.properties.insert(QStringLiteral("text"), QString(400, QChar(0x58A8))); // 墨墨墨…
        QImage image(200, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ObjectPainter::paint(&painter, frame, QRectF(0, 0, 200, 100));
        }
        int darkInside = 0, markedBelow = 0;
        for (int y = 2; y < 98; ++y) {
            for (int x = 2; x < 198; ++x)
                darkInside += qGray(image.pixel(x, y)) < 128;
        }
        for (int y = 104; y < 300; ++y) {
            for (int x = 0; x < 200; ++x)
                markedBelow += qGray(image.pixel(x, y)) < 250;
        }
        QVERIFY(darkInside > 500); // several lines of characters, wrapped
        QCOMPARE(markedBelow, 0);  // nothing past the frame
    }

    // A frame's HTML from a document made elsewhere cannot make the editor
    // read a file of the author's: the picture it names stays unread.
    void textFrameReadsNoLocalFiles() {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("red.png"));
        QImage red(60, 60, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(picture));
        EwdObject frame;
        frame.kind = ObjectPainter::TextFrame;
        frame.properties.insert(QStringLiteral("html"),
                                QStringLiteral("<p><img src=\"%1\"><img src=\"%2\"></p>")
                                    .arg(picture, QUrl::fromLocalFile(picture).toString()));
        const QImage image = painted(frame, QSize(200, 100));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                QVERIFY(image.pixelColor(x, y) != QColor(Qt::red));
        }
    }

    // The dialog makes the chart; a double click brings the same data back
    // into it; the chart survives saving.
    void chartFromDialogEditedAndSaved() {
        QTemporaryDir dir;
        ShownEditor shown;
        shown.editor.setDialogRunner([](QDialog& dialog) {
            auto* chart = qobject_cast<ChartDialog*>(&dialog);
            chart->findChild<QLineEdit*>(QStringLiteral("chartTitleEdit"))
                ->setText(QStringLiteral("各卷字数"));
            chart->findChild<QComboBox*>(QStringLiteral("chartKindCombo"))->setCurrentIndex(2);
            chart->setRowCount(3);
            chart->setRow(0, QStringLiteral("第一卷"), QStringLiteral("12.5"));
            chart->setRow(1, QStringLiteral("第二卷"), QStringLiteral("－3")); // full-width minus
            chart->setRow(2, QStringLiteral("第三卷"), QStringLiteral("１,000"));
            return int(QDialog::Accepted);
        });
        shown.editor.objectsFacet()->insertObject(25);
        QCOMPARE(shown.editor.objectsFacet()->objectCount(), 1);
        ChartData expected;
        expected.kind = ChartData::Kind::Pie;
        expected.title = QStringLiteral("各卷字数");
        expected.labels = {QStringLiteral("第一卷"), QStringLiteral("第二卷"), QStringLiteral("第三卷")};
        expected.values = {12.5, -3, 1000};
        QCOMPARE(ChartData::fromObject(shown.editor.document().objects().first()), expected);

        QList<double> offered;
        shown.editor.setDialogRunner([&](QDialog& dialog) {
            auto* chart = qobject_cast<ChartDialog*>(&dialog);
            offered = chart->chart(nullptr)->values;
            chart->findChild<QComboBox*>(QStringLiteral("chartKindCombo"))->setCurrentIndex(1);
            chart->setRow(1, QStringLiteral("第二卷"), QStringLiteral("4"));
            return int(QDialog::Accepted);
        });
        QTest::mouseDClick(shown.editor.pageView()->viewport(), Qt::LeftButton, {}, shown.centreOf(0));
        QTRY_COMPARE(offered, expected.values);
        expected.kind = ChartData::Kind::Lines;
        expected.values[1] = 4;
        QCOMPARE(ChartData::fromObject(shown.editor.document().objects().first()), expected);

        const QString saved = dir.filePath(QStringLiteral("图表.ewd"));
        QVERIFY(shown.editor.saveToPath(saved));
        ScriptedPrompter prompter;
        DocumentEditor reopened(&prompter);
        QVERIFY(reopened.openDocument(saved, QString(), false, false));
        QCOMPARE(ChartData::fromObject(reopened.document().objects().first()), expected);
    }

    // Each edit of an object's words or data is one step back and forth.
    void objectEditsUndoOneStepEach() {
        ShownEditor shown;
        shown.editor.objectsFacet()->insertObject(0);
        shown.layer()->activate(0);
        typeChinese(shown.editor.textView(), QStringLiteral("目录"));
        QTest::keyClick(shown.editor.textView(), Qt::Key_Return);
        QTRY_COMPARE(shown.property(0, "text"), QStringLiteral("目录"));
        shown.editor.setDialogRunner([](QDialog&) { return int(QDialog::Accepted); }); // the sample chart
        shown.editor.objectsFacet()->insertObject(25);
        shown.editor.setDialogRunner([](QDialog& dialog) {
            qobject_cast<ChartDialog*>(&dialog)->setRow(0, QStringLiteral("一月"), QStringLiteral("9"));
            return int(QDialog::Accepted);
        });
        QVERIFY(shown.editor.objectCommands()->editChart(1));
        QCOMPARE(ChartData::fromObject(shown.editor.document().objects().at(1)).values.first(), 9.0);

        shown.editor.undo(); // the chart's data
        QCOMPARE(shown.editor.document().objects().size(), 2);
        QCOMPARE(ChartData::fromObject(shown.editor.document().objects().at(1)).values.first(), 3.0);
        shown.editor.undo(); // the chart
        QCOMPARE(shown.editor.document().objects().size(), 1);
        shown.editor.undo(); // the caption
        QCOMPARE(shown.property(0, "text"), QStringLiteral("按钮"));
        shown.editor.redo();
        QCOMPARE(shown.property(0, "text"), QStringLiteral("目录"));
    }

    void chartDialogNamesTheRowThatIsNoNumber() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        int runs = 0;
        editor.setDialogRunner([&](QDialog& dialog) {
            auto* chart = qobject_cast<ChartDialog*>(&dialog);
            if (++runs == 1) {
                chart->setRow(1, QStringLiteral("二月"), QStringLiteral("很多"));
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        editor.objectsFacet()->insertObject(25);
        QCOMPARE(runs, 2);
        QCOMPARE(prompter.messageTexts(), QStringList{QStringLiteral("第 2 行的数值“很多”不是数字。")});
        QCOMPARE(editor.objectsFacet()->objectCount(), 0);
    }

    // Bars rise from the zero line or hang below it; the axis runs over
    // round numbers that hold every value.
    void barLayoutFollowsTheValues() {
        const EwdObject object = chartObject(ChartData::Kind::Bars, {3, -2, 0, 6});
        const ChartLayout layout(ChartData::fromObject(object), QRectF(0, 0, 400, 300));
        QVERIFY(layout.note().isEmpty());
        QCOMPARE(layout.axisMinimum(), -2.0);
        QCOMPARE(layout.axisMaximum(), 6.0);
        QVERIFY(layout.ticks().contains(0.0));
        const qreal zero = layout.yFor(0);
        const QList<QRectF> bars = layout.bars();
        QCOMPARE(bars.size(), 4);
        QCOMPARE(bars[0].bottom(), zero);
        QCOMPARE(bars[1].top(), zero);
        QCOMPARE(bars[2].height(), 0.0);
        QVERIFY(qAbs(bars[0].height() * 2 - bars[3].height()) < 0.01); // 3 is half of 6
        QVERIFY(qAbs(bars[3].top() - layout.plotRect().top()) < 0.01);
        QVERIFY(qAbs(bars[1].bottom() - layout.plotRect().bottom()) < 0.01);
        for (int i = 1; i < 4; ++i)
            QVERIFY(bars[i].left() > bars[i - 1].right());

        // The same numbers on screen: inside each bar its colour, above the
        // short one white paper.
        const QImage image = painted(object, QSize(400, 300));
        QVERIFY(near(image.pixelColor(bars[3].center().toPoint()), ChartPainter::colour(3)));
        QVERIFY(near(image.pixelColor(bars[1].center().toPoint()), ChartPainter::colour(1)));
        QCOMPARE(image.pixelColor(QPoint(int(bars[0].center().x()), int(bars[0].top()) - 10)),
                 QColor(Qt::white));
        const QList<QPointF> points =
            ChartLayout(ChartData::fromObject(chartObject(ChartData::Kind::Lines, {3, -2, 0, 6})),
                        QRectF(0, 0, 400, 300))
                .points();
        QCOMPARE(points.size(), 4);
        QVERIFY(points[3].y() < points[0].y() && points[0].y() < points[2].y() &&
                points[2].y() < points[1].y());
    }

    void pieSlicesShareTheCircle() {
        const EwdObject object = chartObject(ChartData::Kind::Pie, {1, 1, 2, -5, 0});
        const ChartLayout layout(ChartData::fromObject(object), QRectF(0, 0, 400, 300));
        const QList<ChartLayout::Slice> slices = layout.slices();
        QCOMPARE(slices.size(), 3); // nothing of the negative and the zero
        QCOMPARE(slices[2].fraction, 0.5);
        QCOMPARE(slices[0].startDegrees, 90.0);
        QCOMPARE(slices[0].spanDegrees + slices[1].spanDegrees + slices[2].spanDegrees, -360.0);
        QCOMPARE(ChartLayout::percentText(slices[0].fraction), QStringLiteral("25.0%"));
        // The half of row 2 lies on the left, from six to twelve o'clock.
        const QImage image = painted(object, QSize(400, 300));
        const QRectF pie = layout.pieRect();
        const QPoint left(int(pie.center().x() - pie.width() / 4), int(pie.center().y()));
        const QPoint upperRight(int(pie.center().x() + pie.width() / 6),
                                int(pie.center().y() - pie.height() / 4));
        QVERIFY(near(image.pixelColor(left), ChartPainter::colour(2)));
        QVERIFY(near(image.pixelColor(upperRight), ChartPainter::colour(0)));
    }

    // Nothing a file or the author can put in makes the chart crash or run
    // wild; each case has its own look.
    void badChartDataDrawsSafely_data() {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("note");
        const auto with = [](const QVariantList& values) {
            QVariantMap p;
            p.insert(QStringLiteral("chartValues"), values);
            return p;
        };
        QTest::newRow("empty") << with({}) << QStringLiteral("无数据");
        QTest::newRow("all zero") << with({0.0, 0.0, 0.0}) << QString();
        QTest::newRow("all negative") << with({-1.0, -7.5}) << QString();
        QTest::newRow("not finite") << with({qQNaN(), qInf(), -qInf(), 1e300}) << QString();
        QVariantList many;
        for (int i = 0; i < 5000; ++i)
            many << double(i);
        QTest::newRow("too many rows") << with(many) << QString();
        QVariantMap old;
        old.insert(QStringLiteral("values"), QStringLiteral("3,abc,,5"));
        QTest::newRow("first files' text") << old << QString();
        QVariantMap wrong;
        wrong.insert(QStringLiteral("chartValues"), QStringLiteral("不是列表"));
        wrong.insert(QStringLiteral("chartKind"), 99);
        wrong.insert(QStringLiteral("chartLabels"), 7);
        QTest::newRow("wrong types") << wrong << QStringLiteral("无数据");
    }
    void badChartDataDrawsSafely() {
        QFETCH(QVariantMap, properties);
        QFETCH(QString, note);
        for (int kind = 0; kind < 3; ++kind) {
            EwdObject object;
            object.kind = ObjectPainter::Chart;
            object.properties = properties;
            object.properties.insert(QStringLiteral("chartKind"),
                                     properties.value(QStringLiteral("chartKind"), kind));
            const ChartData data = ChartData::fromObject(object);
            QVERIFY(data.values.size() <= ChartData::maxRows);
            QCOMPARE(data.labels.size(), data.values.size());
            for (const double value : data.values)
                QVERIFY(std::isfinite(value) && std::abs(value) <= ChartData::maxMagnitude);
            const ChartLayout layout(data, QRectF(0, 0, 300, 200));
            if (!note.isEmpty())
                QCOMPARE(layout.note(), note);
            if (data.kind != ChartData::Kind::Pie && layout.note().isEmpty()) {
                QVERIFY(layout.axisMaximum() > layout.axisMinimum());
                QVERIFY(layout.ticks().size() >= 2 && layout.ticks().size() <= 51);
                for (const QRectF& bar : layout.bars())
                    QVERIFY(std::isfinite(bar.top()) && std::isfinite(bar.bottom()));
            }
            const QImage image = painted(object, QSize(300, 200));
            QVERIFY(!image.isNull());
            // Tiny frames too.
            painted(object, QSize(3, 2));
        }
        // A pie of nothing positive says so.
        EwdObject pie = chartObject(ChartData::Kind::Pie, {0, -1});
        QCOMPARE(ChartLayout(ChartData::fromObject(pie), QRectF(0, 0, 300, 200)).note(),
                 QStringLiteral("没有可画成饼图的正数"));
    }
};

QTEST_MAIN(TestObjectKinds)
#include "test_object_kinds.moc"
