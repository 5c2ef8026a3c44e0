/*
 * Tests DocumentEditor end to end through its facets. Content built in one editor is saved,
 * reopened in a second editor and compared field by field. Failed opens and saves must leave the
 * editor's text, sheets, path and modified flag as they were. Each test makes its own
 * ScriptedPrompter, which records every message, file request and input request and can have
 * answers queued ahead. Dialogs the editor runs itself go through a function set with
 * setDialogRunner. All files go into one QTemporaryDir that every test of the class shares.
 */
#include "editor/dialogs/password_dialog.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/ewd/ewd_codec.h"
#include "editor/page/page_view.h"
#include "editor/page_facet.h"
#include "editor/revision_facet.h"
#include "editor/sheet_facet.h"
#include "platform/scripted_prompter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QWheelEvent>

using namespace yz;
using namespace yz::editor;

namespace {

// A 4x4 PNG of one colour made in memory, so a background picture needs no file kept with the
// tests.
QByteArray pngBytes(const QColor& color) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// If the open fails, QVERIFY returns from this helper only; the failure is still recorded and the
// calling test goes on without the file.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing or unreadable file reads as empty bytes.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a failed open or save must leave untouched.
struct Snapshot {
    QString text;
    QStringList sheets;
    QString path;
    bool modified;
    // The defaulted comparison covers all four fields, so a change in any one of them makes two
    // snapshots differ.
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(DocumentEditor& editor) {
    return {editor.sheetFacet()->currentSheetText(), editor.sheetFacet()->sheetNames(), editor.documentPath(),
            editor.isModified()};
}

// Inserts at the end of the current sheet and hands the cursor back to the editor, so the caret
// sits after the new text and later calls append.
void typeInto(DocumentEditor& editor, const QString& text) {
    QTextCursor cursor = editor.textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    editor.setTextCursor(cursor);
}

} // namespace

class TestDocumentEditor : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // Fills every part the codec stores: sheet names and order, current sheet, bold run, table,
    // header and footer with alignment, page size, colour and picture, revision mode and an
    // object. It then checks each part in a second editor whose prompter must show nothing.
    void roundTripKeepsEveryKindOfContent() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        EditorDocument& document = editor.document();

        QTextCursor cursor(document.current());
        cursor.insertText(QStringLiteral("第一章 开端"));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("加粗"), bold);
        cursor.insertBlock();
        cursor.insertTable(2, 3);
        editor.sheetFacet()->renameSheet(editor.sheetFacet()->currentSheetName(), QStringLiteral("正文"));
        const int second = editor.sheetFacet()->addSheet(QStringLiteral("大纲"));
        QTextCursor(document.sheet(second)).insertText(QStringLiteral("主角登场"));
        editor.sheetFacet()->setCurrentSheet(second);

        PageFacet* page = editor.pageFacet();
        page->setHeaderText(QStringLiteral("页眉文字"), 1);
        page->setFooterText(QStringLiteral("页脚文字"), 2);
        page->setPageSize(-1, 11);
        page->setBackgroundColor(255);
        writeFile(path(QStringLiteral("bg.png")), pngBytes(Qt::green));
        // setBackgroundPicture takes a path, so the picture has to be written to disk first.
        QVERIFY(page->setBackgroundPicture(path(QStringLiteral("bg.png")), 2));
        editor.revisionFacet()->setRevisionMode(true);
        EwdObject object;
        object.kind = 13;
        object.geometry = QRectF(10, 20, 300, 300);
        object.properties.insert(QStringLiteral("text"), QStringLiteral("星"));
        document.setObjects({object});

        const QString file = path(QStringLiteral("round.ewd"));
        QVERIFY(editor.saveToPath(file));
        QVERIFY(prompter.shown().isEmpty());

        ScriptedPrompter otherPrompter;
        DocumentEditor other(&otherPrompter);
        QVERIFY(other.openDocument(file));
        QVERIFY(otherPrompter.shown().isEmpty());
        EditorDocument& reopened = other.document();
        QCOMPARE(other.sheetFacet()->sheetNames(),
                 (QStringList{QStringLiteral("正文"), QStringLiteral("大纲")}));
        QCOMPARE(other.sheetFacet()->currentSheetIndex(), 1);
        QCOMPARE(other.sheetFacet()->currentSheetText(), QStringLiteral("主角登场"));
        QTextDocument* body = reopened.sheet(0);
        // startsWith, because the new block and table follow the inserted text.
        QVERIFY(body->toPlainText().startsWith(QStringLiteral("第一章 开端加粗")));
        QTextCursor boldAt(body);
        // The index plus one puts the cursor after the first bold character. charFormat reads the
        // character before the cursor, so this checks the bold run and not the plain text before
        // it.
        boldAt.setPosition(body->toPlainText().indexOf(QStringLiteral("加粗")) + 1);
        QCOMPARE(boldAt.charFormat().fontWeight(), int(QFont::Bold));
        bool hasTable = false;
        // A table is a child frame of the root frame; finding any QTextTable among them shows the
        // table came back.
        for (QTextFrame* frame : body->rootFrame()->childFrames())
            hasTable |= qobject_cast<QTextTable*>(frame) != nullptr;
        QVERIFY(hasTable);
        QCOMPARE(other.pageFacet()->headerText(), QStringLiteral("页眉文字"));
        QCOMPARE(reopened.header().alignment, 1);
        QCOMPARE(other.pageFacet()->footerText(), QStringLiteral("页脚文字"));
        QCOMPARE(reopened.footer().alignment, 2);
        // page() and objects() compare whole structures, so any field lost on the way fails here.
        QCOMPARE(reopened.page(), document.page());
        QCOMPARE(other.pageFacet()->pageSizeHundredthsMm(), QSize(18400, 26600));
        QVERIFY(other.pageFacet()->hasBackgroundPicture());
        QCOMPARE(reopened.objects(), document.objects());
        QVERIFY(other.revisionFacet()->isRevisionMode());
        QCOMPARE(other.documentPath(), file);
        // A document just opened from a file counts as unmodified.
        QVERIFY(!other.isModified());
    }

    // A sheet with no formatting is stored as plain text and one with a red run is not; both must
    // come back exactly.
    void plainSheetsTravelAsTextAndFormattingIsNeverLost() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        EditorDocument& document = editor.document();
        // Characters a plain-text path could easily lose or change.
        const QString text =
            QStringLiteral("\u3000\u3000第一章\t开端\u00A0<b>&amp;</b>\u2028换行\n\n\n末段\n");
        QTextCursor(document.current()).insertText(text);
        const int second = editor.sheetFacet()->addSheet(QStringLiteral("有格式"));
        QTextCharFormat red;
        red.setForeground(Qt::red);
        QTextCursor(document.sheet(second)).insertText(QStringLiteral("红字"), red);

        const EwdContent content = document.toContent();
        QVERIFY(content.sheets.at(0).plain);
        QVERIFY(!content.sheets.at(1).plain);

        const QString file = path(QStringLiteral("plain.ewd"));
        QVERIFY(editor.saveToPath(file));
        DocumentEditor other(&prompter);
        QVERIFY(other.openDocument(file, QString(), false, false));
        // toRawText keeps the no-break space and the line separator, which toPlainText would
        // convert. The block count checks that the three newlines still make empty paragraphs.
        QCOMPARE(other.document().sheet(0)->toRawText(), document.sheet(0)->toRawText());
        QCOMPARE(other.document().sheet(0)->blockCount(), document.sheet(0)->blockCount());
        QTextCursor at(other.document().sheet(1));
        // Position 1 is after the first character of the red run, so charFormat returns that run's
        // colour.
        at.setPosition(1);
        QCOMPARE(at.charFormat().foreground().color(), QColor(Qt::red));
        // Reopened, the plain sheet is still plain: it stays on the fast path.
        QVERIFY(other.document().toContent().sheets.at(0).plain);
    }

    // A document from elsewhere whose text names local files as pictures: the
    // editor reads none of them (a device without end would never finish)
    // and shows a placeholder; the words around them arrive.
    void picturesNamingLocalFilesAreNeverRead() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        EwdContent content;
        EwdSheet sheet;
        sheet.html = QStringLiteral("<html><body><p>前<img src=\"/dev/zero\"/>中"
                                    "<img src=\"file:///dev/urandom\"/>后</p></body></html>");
        content.sheets << sheet;
        const QString file = path(QStringLiteral("local-pictures.ewd"));
        writeFile(file, EwdCodec::write(content));
        QVERIFY(editor.openDocument(file, QString(), false, false));
        editor.resize(800, 600);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // An immediate repaint makes the view lay out and draw the sheet, pictures included,
        // before the checks run.
        editor.pageView()->viewport()->repaint();
        // Each picture stays in the text as an object replacement character; once those are
        // removed, the three words remain in order.
        QCOMPARE(editor.sheetFacet()->currentSheetText().remove(QChar::ObjectReplacementCharacter),
                 QStringLiteral("前中后"));
        const QVariant shown = editor.document().current()->resource(QTextDocument::ImageResource,
                                                                     QUrl(QStringLiteral("/dev/zero")));
        // The image registered under the same URL is a placeholder at most 16 pixels wide, not
        // data read from the file.
        QVERIFY(shown.value<QImage>().width() <= 16);
    }

    // An empty file opens as one empty sheet, without any message, and it replaces the unsaved
    // text typed before. The file's path is taken and the modified flag is cleared.
    void zeroByteFileOpensEmpty() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        typeInto(editor, QStringLiteral("旧内容"));
        const QString file = path(QStringLiteral("empty.ewd"));
        writeFile(file, QByteArray());
        QVERIFY(editor.openDocument(file));
        QVERIFY(prompter.shown().isEmpty());
        QCOMPARE(editor.sheetFacet()->sheetCount(), 1);
        QCOMPARE(editor.sheetFacet()->currentSheetText(), QString());
        QCOMPARE(editor.documentPath(), file);
        QVERIFY(!editor.isModified());
    }

    // Each row gives the bytes to write, the password passed to the open, whether the editor may
    // ask for one, and how many messages must follow. The value protected is not written as it is:
    // it makes the test save a real protected file. Only the row with a cancelled dialog expects
    // no message.
    void failedOpenLeavesDocumentAndReportsOnce_data() {
        QTest::addColumn<QByteArray>("bytes"); // null: no file at all
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("askPassword");
        QTest::addColumn<int>("messages");
        QTest::newRow("missing") << QByteArray() << QString() << true << 1;
        QTest::newRow("damaged") << QByteArray("PK\x03\x04 not really a zip", 22) << QString() << true << 1;
        QTest::newRow("text file") << QByteArray("第一章\r\n") << QString() << true << 1;
        QTest::newRow("wrong password") << QByteArray("protected") << QStringLiteral("错误") << false << 1;
        QTest::newRow("password needed, no dialog") << QByteArray("protected") << QString() << false << 1;
        QTest::newRow("password dialog cancelled") << QByteArray("protected") << QString() << true << 0;
    }

    // Prepares the file for the row, then gives an editor a saved and then changed document and
    // makes it open the file. Whatever the failure, the snapshot must match and the message count
    // must equal the row's. Every message must carry the program name as caption and a warning
    // icon.
    void failedOpenLeavesDocumentAndReportsOnce() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, password);
        QFETCH(bool, askPassword);
        QFETCH(int, messages);

        const QString file = path(QStringLiteral("bad.ewd"));
        // Removed first because all rows share one folder; otherwise the missing row would find a
        // file left by an earlier row.
        QFile::remove(file);
        if (bytes == "protected") {
            ScriptedPrompter writerPrompter;
            DocumentEditor writer(&writerPrompter);
            typeInto(writer, QStringLiteral("秘密"));
            writer.setPassword(QStringLiteral("正确密码"));
            QVERIFY(writer.saveToPath(file));
        } else if (!bytes.isNull()) {
            writeFile(file, bytes);
        }

        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        editor.setProgramName(QStringLiteral("砚舟"));
        typeInto(editor, QStringLiteral("正在写的章节"));
        // Saving and then typing more gives the snapshot both a path and a set modified flag, so a
        // failed open that reset either one would show.
        const QString kept = path(QStringLiteral("kept.ewd"));
        QVERIFY(editor.saveToPath(kept));
        typeInto(editor, QStringLiteral("，未保存的一句"));
        const Snapshot before = snapshot(editor);

        QVERIFY(!editor.openDocument(file, password, true, askPassword));
        QVERIFY(snapshot(editor) == before);
        QCOMPARE(prompter.messageTexts().size(), messages);
        for (const ScriptedPrompter::Shown& shown : prompter.shown()) {
            if (shown.kind != ScriptedPrompter::Shown::Kind::Message)
                continue;
            QCOMPARE(shown.message.caption, QStringLiteral("砚舟"));
            QCOMPARE(shown.message.icon, MessageIcon::Warning);
        }
    }

    void protectedDocumentRoundTrip() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        typeInto(editor, QStringLiteral("不可外传的情节"));
        // Cleared so the checks below can tell whether the dialog set it.
        editor.setModified(false);
        // A typo in the second field stops the OK: a password typed wrong
        // once would lock the text away for good.
        bool okEnabled = true;
        int clickResult = -1;
        QString hint, warning, hintWhileRetyping = QStringLiteral("?");
        // The runner fills the two fields with different text, records the OK button's state, the
        // hint and the warning, and then clicks OK anyway.
        editor.setDialogRunner([&](QDialog& dialog) {
            auto& passwordDialog = dynamic_cast<PasswordDialog&>(dialog);
            passwordDialog.passwordField()->setText(QStringLiteral("芝麻开门"));
            passwordDialog.confirmField()->setText(QStringLiteral("芝麻开们"));
            okEnabled = passwordDialog.okButton()->isEnabled();
            hint = passwordDialog.hintLabel()->text();
            if (const auto* label = dialog.findChild<QLabel*>(QStringLiteral("passwordWarning")))
                warning = label->text();
            // click does nothing on a disabled button, so the dialog keeps its initial Rejected
            // result.
            passwordDialog.okButton()->click();
            clickResult = passwordDialog.result();
            // Typing the second field again says nothing until it goes wrong.
            passwordDialog.confirmField()->setText(QStringLiteral("芝麻"));
            hintWhileRetyping = passwordDialog.hintLabel()->text();
            return int(QDialog::Accepted); // even a runner that insists sets no password
        });
        // Runs the dialog through the runner set above instead of showing it.
        editor.passwordDialog();
        QVERIFY(!okEnabled);
        QCOMPARE(clickResult, int(QDialog::Rejected));
        QCOMPARE(hint, QStringLiteral("两次输入的密码不一致。"));
        QVERIFY2(warning.contains(QStringLiteral("忘记后文档无法找回")), qPrintable(warning));
        QCOMPARE(hintWhileRetyping, QString());
        // Even with the runner returning Accepted, no password is set and the document stays
        // unmodified.
        QVERIFY(!editor.hasPassword());
        QVERIFY(!editor.isModified());

        editor.setDialogRunner([](QDialog& dialog) {
            auto& passwordDialog = dynamic_cast<PasswordDialog&>(dialog);
            passwordDialog.passwordField()->setText(QStringLiteral("芝麻开门"));
            passwordDialog.confirmField()->setText(QStringLiteral("芝麻开门"));
            passwordDialog.okButton()->click();
            return passwordDialog.result();
        });
        // Matching fields set the password and mark the document modified, so the next save writes
        // it protected.
        editor.passwordDialog();
        QVERIFY(editor.hasPassword());
        QVERIFY(editor.isModified());

        const QString file = path(QStringLiteral("secret.ewd"));
        QVERIFY(editor.saveToPath(file));
        const QByteArray bytes = readFile(file);
        // Neither the text nor the password appears as UTF-8 in the saved bytes.
        QVERIFY(!bytes.contains(QStringLiteral("不可外传").toUtf8()));
        QVERIFY(!bytes.contains(QStringLiteral("芝麻开门").toUtf8()));

        // The password dialog of the open answers with the typed password.
        ScriptedPrompter readerPrompter;
        // The queued input answers the open's single request, which shown() records as a password
        // input.
        readerPrompter.queueInput(QStringLiteral("芝麻开门"));
        DocumentEditor reader(&readerPrompter);
        QVERIFY(reader.openDocument(file));
        QCOMPARE(reader.sheetFacet()->currentSheetText(), QStringLiteral("不可外传的情节"));
        QVERIFY(reader.hasPassword());
        QCOMPARE(readerPrompter.shown().size(), 1);
        QVERIFY(readerPrompter.shown().first().input.password);

        // Clearing the password writes an open file again.
        reader.setDialogRunner([](QDialog& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("clearPasswordButton"))->click();
            return dialog.result();
        });
        reader.passwordDialog();
        QVERIFY(!reader.hasPassword());
        QVERIFY(reader.isModified());
        QVERIFY(reader.saveToPath(file));
        // The last argument is askPassword, as in the failed-open rows, so this open succeeds only
        // if the file is no longer protected.
        DocumentEditor plain(&readerPrompter);
        QVERIFY(plain.openDocument(file, QString(), false, false));
        QCOMPARE(plain.sheetFacet()->currentSheetText(), QStringLiteral("不可外传的情节"));
    }

    // Text typed into a dialog that is then rejected sets no password and leaves the modified flag
    // clear.
    void passwordDialogCancelChangesNothing() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        editor.setDialogRunner([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(QStringLiteral("x"));
            return int(QDialog::Rejected);
        });
        editor.passwordDialog();
        QVERIFY(!editor.hasPassword());
        QVERIFY(!editor.isModified());
    }

    // Saving sets the path and clears the modified flag. writeCopy writes another file but keeps
    // both. An empty path asks through a Save file request.
    void pathAndModifiedFlagRules() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QSignalSpy modifiedSpy(&editor, &DocumentEditor::modifiedChanged);
        QCOMPARE(editor.documentPath(), QString());
        typeInto(editor, QStringLiteral("字"));
        QVERIFY(editor.isModified());
        // Typing into a clean document emits modifiedChanged exactly once.
        QCOMPARE(modifiedSpy.size(), 1);

        const QString first = path(QStringLiteral("first.ewd"));
        QVERIFY(editor.saveToPath(first));
        QCOMPARE(editor.documentPath(), first);
        QVERIFY(!editor.isModified());
        QCOMPARE(modifiedSpy.last().first().toBool(), false);

        typeInto(editor, QStringLiteral("又一字"));
        const QString copy = path(QStringLiteral("copy.ewd"));
        QVERIFY(editor.writeCopy(copy));
        QVERIFY(QFile::exists(copy));
        QCOMPARE(editor.documentPath(), first);
        QVERIFY(editor.isModified());

        // An empty path asks for a name; cancelling writes nothing and says nothing.
        QVERIFY(!editor.saveToPath(QString()));
        // With no file queued, the request goes unanswered and the save returns false with the
        // path unchanged.
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.shown().first().file.kind, FileDialogRequest::Kind::Save);
        QCOMPARE(editor.documentPath(), first);
        const QString chosen = path(QStringLiteral("chosen.ewd"));
        // Queued before the call, so the name answers the next Save request.
        prompter.queueFile(chosen);
        QVERIFY(editor.saveToPath(QString()));
        QCOMPARE(editor.documentPath(), chosen);
        QVERIFY(!editor.isModified());
        QCOMPARE(prompter.messageTexts().size(), 0);
    }

    // Saves reuse the last written bytes while nothing changed; any change of
    // text, format or password must reach the file.
    void everyChangeReachesTheNextSave() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        const QString file = path(QStringLiteral("again.ewd"));
        typeInto(editor, QStringLiteral("第一句"));
        QVERIFY(editor.saveToPath(file));
        typeInto(editor, QStringLiteral("第二句"));
        QVERIFY(editor.saveToPath(file));
        QTextCursor all(editor.document().current());
        all.select(QTextCursor::Document);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // mergeCharFormat changes formats only and leaves the text as it was; this save must still
        // write new bytes.
        all.mergeCharFormat(bold);
        QVERIFY(editor.saveToPath(file));

        DocumentEditor reader(&prompter);
        QVERIFY(reader.openDocument(file));
        QCOMPARE(reader.sheetFacet()->currentSheetText(), QStringLiteral("第一句第二句"));
        QTextCursor at(reader.document().current());
        // Position 2 reads the format of the second character, which became bold only before the
        // third save.
        at.setPosition(2);
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));

        editor.setPassword(QStringLiteral("新密码"));
        QVERIFY(editor.saveToPath(file));
        DocumentEditor locked(&prompter);
        // Opening without a password and without asking fails, and opening with the password
        // succeeds. Together they show the last save really encrypted the file.
        QVERIFY(!locked.openDocument(file, QString(), false, false));
        QVERIFY(locked.openDocument(file, QStringLiteral("新密码"), false, false));
    }

    void openDialogOffersEwdAndOstAndCancelKeepsDocument() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        typeInto(editor, QStringLiteral("留着"));
        // With no path, the open asks for a file; the request goes unanswered, so the open fails
        // and the typed text stays.
        QVERIFY(!editor.openDocument());
        QCOMPARE(prompter.shown().size(), 1);
        // The filter pairs each label with its pattern, and | separates every part.
        QCOMPARE(prompter.shown().first().file.filter, QStringLiteral("砚舟(*.ewd)|*.ewd|OST文件|*.ost"));
        QCOMPARE(editor.sheetFacet()->currentSheetText(), QStringLiteral("留着"));
    }

    void failedSaveReportsOnceOrHandsErrorBack() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        editor.setProgramName(QStringLiteral("砚舟"));
        const QString good = path(QStringLiteral("good.ewd"));
        QVERIFY(editor.saveToPath(good));
        typeInto(editor, QStringLiteral("改动"));
        // The folder does not exist, so the write cannot succeed.
        const QString bad = path(QStringLiteral("no such folder/x.ewd"));

        QVERIFY(!editor.saveToPath(bad));
        QCOMPARE(prompter.messageTexts().size(), 1);
        QCOMPARE(prompter.shown().first().message.caption, QStringLiteral("砚舟"));
        QCOMPARE(prompter.shown().first().message.icon, MessageIcon::Warning);
        QCOMPARE(editor.documentPath(), good);
        QVERIFY(editor.isModified());

        // When an error string is passed in, failures come back through it and are not shown: the
        // message count stays at 1 after two more failures.
        QString error;
        QVERIFY(!editor.writeCopy(bad, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!editor.saveToPath(m_dir.path(), &error)); // a folder, not a file
        QCOMPARE(prompter.messageTexts().size(), 1);
        QCOMPARE(editor.documentPath(), good);
    }

    // Paragraph breaks, line separators and newlines in inserted text each come out as one
    // carriage return: four lines give three \r.
    void currentSheetTextUsesCarriageReturns() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QTextCursor cursor(editor.document().current());
        cursor.insertText(QStringLiteral("一"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("二") + QChar(QChar::LineSeparator) + QStringLiteral("三\n四"));
        QCOMPARE(editor.sheetFacet()->currentSheetText(), QStringLiteral("一\r二\r三\r四"));
    }

    // Renaming a name that does not exist changes nothing and leaves modified clear. A real rename
    // shows on the tab bar, and choosing a tab makes that sheet current.
    void renameSheet() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        SheetFacet* sheets = editor.sheetFacet();
        auto* tabs = editor.findChild<QTabBar*>(QStringLiteral("sheetTabBar"));
        QVERIFY(tabs);
        const QString original = sheets->currentSheetName();
        QCOMPARE(tabs->tabText(0), original);

        sheets->renameSheet(QStringLiteral("没有这个表"), QStringLiteral("新名"));
        QCOMPARE(sheets->sheetNames(), QStringList{original});
        QVERIFY(!editor.isModified());

        sheets->renameSheet(original, QStringLiteral("统计字数：12"));
        QCOMPARE(sheets->currentSheetName(), QStringLiteral("统计字数：12"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("统计字数：12"));

        const int added = sheets->addSheet(QStringLiteral("第二表"));
        QCOMPARE(tabs->count(), 2);
        tabs->setCurrentIndex(added);
        QCOMPARE(sheets->currentSheetIndex(), added);
        QCOMPARE(sheets->currentSheetName(), QStringLiteral("第二表"));
    }

    void insertTextAtCaret() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        typeInto(editor, QStringLiteral("前后"));
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(1);
        editor.setTextCursor(cursor);
        editor.setModified(false);
        // An empty third argument inserts nothing and keeps the flag clear. With text, it goes in
        // at caret position 1, between the two characters.
        editor.insertText(2, QString(), QString());
        QVERIFY(!editor.isModified());
        editor.insertText(2, QString(), QStringLiteral("默认文本"));
        QCOMPARE(editor.sheetFacet()->currentSheetText(), QStringLiteral("前默认文本后"));
        QVERIFY(editor.isModified());
    }

    // Values from 10 to 400 are kept; anything outside falls back to 100 instead of being clamped.
    // For example, 9 gives 100, not 10.
    void zoomBounds_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("expected");
        QTest::newRow("below") << 9 << 100;
        QTest::newRow("lowest") << 10 << 10;
        QTest::newRow("highest") << 400 << 400;
        QTest::newRow("above") << 401 << 100;
        QTest::newRow("negative") << -150 << 100;
        QTest::newRow("inside") << 150 << 150;
    }

    void zoomBounds() {
        QFETCH(int, asked);
        QFETCH(int, expected);
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QCOMPARE(editor.zoom(), 100);
        editor.setZoom(asked);
        QCOMPARE(editor.zoom(), expected);
    }

    // One Ctrl notch of 120 adds 10, and -240 is two notches, taking 110 to 90. Without Ctrl the
    // zoom stays. At 400 a further step stays at 400, whereas setZoom with a value over 400 would
    // fall back to 100.
    void ctrlWheelZoomsInTensWithinBounds() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        QWidget* viewport = editor.pageView()->viewport();
        const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
            // Sent straight to the viewport at local point (50, 50), with the matching global
            // point, a vertical angle delta and no scroll phase.
            QWheelEvent event(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &event);
        };
        wheel(120, Qt::ControlModifier);
        QCOMPARE(editor.zoom(), 110);
        wheel(-240, Qt::ControlModifier);
        QCOMPARE(editor.zoom(), 90);
        wheel(120, Qt::NoModifier);
        QCOMPARE(editor.zoom(), 90);
        editor.setZoom(400);
        wheel(120, Qt::ControlModifier);
        QCOMPARE(editor.zoom(), 400);
    }
};

QTEST_MAIN(TestDocumentEditor)
#include "test_document_editor.moc"
