/*
 * Tests the file menu of a started application: save, save as, open, closing the window and
 * writing the page as an image, with every file dialog and question answered from AppFixture's
 * script. The type helper adds text and checks that the document is marked modified, so each test
 * starts from an unsaved change. sheetText reads back what a document holds after it is reopened.
 * Results are checked in the files on disk, the modified flag, the document path and the
 * prompter's record of what it showed.
 */
#include "app_fixture.h"

#include "app/common_file_dialog.h"
#include "app/file_commands.h"
#include "editor/ewd/ewd_codec.h"
#include "editor/sheet_facet.h"
#include "platform/atomic_file.h"
#include "platform/data_dir.h"
#include "recovery/backup_listing.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace yz;
using Kind = ScriptedPrompter::Shown::Kind;

namespace {
void type(AppFixture& f, const QString& text) {
    f.editor()->insertText(2, QString(), text);
    QVERIFY(f.editor()->isModified());
}
QString sheetText(AppFixture& f) {
    return f.editor()->sheetFacet()->currentSheetText();
}
} // namespace

class TestFileCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A document never saved has no path, so Save asks through the save-as dialog. Cancelling that
    // dialog writes nothing and leaves the document modified.
    void saveWithoutPathRunsSaveAs() {
        AppFixture f;
        type(f, QStringLiteral("第一章"));
        f.prompter.queueFile(std::nullopt);
        f.action(yz::app::Command::Save)->trigger();
        QCOMPARE(f.prompter.shown().size(), 1);
        const FileDialogRequest& asked = f.prompter.shown().at(0).file;
        QCOMPARE(asked.title, QStringLiteral("另存为"));
        QCOMPARE(asked.filter, QStringLiteral("砚舟(*.ewd)|*.ewd|OST文件|*.ost"));
        QCOMPARE(asked.kind, FileDialogRequest::Kind::Save);
        QCOMPARE(asked.defaultSuffix, QStringLiteral("ewd"));
        QVERIFY(f.editor()->isModified()); // cancelled
    }

    // Save As writes the copy and clears the modified flag, but the document path stays the first
    // file.
    void saveAsWritesACopyAndKeepsThePath() {
        AppFixture f;
        const QString first = f.file(QStringLiteral("first.ewd"));
        const QString copy = f.file(QStringLiteral("copy.ewd"));
        type(f, QStringLiteral("甲"));
        QVERIFY(f.editor()->saveToPath(first));
        type(f, QStringLiteral("乙"));
        f.prompter.queueFile(copy);
        f.action(yz::app::Command::SaveAs)->trigger();
        QVERIFY(QFileInfo::exists(copy));
        QVERIFY(!f.editor()->isModified());
        QCOMPARE(f.editor()->documentPath(), first);

        // The next Save goes to the old path, not to the copy.
        type(f, QStringLiteral("丙"));
        const QByteArray copyBefore = [&] {
            QByteArray b;
            AtomicFile::read(copy, &b);
            return b;
        }();
        // Save writes to the first file, so the copy's bytes do not change and the first file
        // gains "丙" after "甲乙".
        f.action(yz::app::Command::Save)->trigger();
        QVERIFY(!f.editor()->isModified());
        QByteArray copyAfter;
        AtomicFile::read(copy, &copyAfter);
        QCOMPARE(copyAfter, copyBefore);
        QVERIFY(f.editor()->openDocument(first, QString(), false, false));
        QVERIFY(sheetText(f).contains(QStringLiteral("甲乙丙")));
        // The file dialog remembers the copy's name for the next time it is shown.
        QCOMPARE(f.app->fileDialog()->fileName(), copy); // offered again next time
    }

    // Saving as over an existing chapter under the books folder first keeps the chapter's old
    // bytes as a PreReplace backup. Exactly one such backup is listed, under the chapter name 第9章,
    // and it holds the bytes that were written before.
    void saveAsOverAChapterKeepsItsTextFirst() {
        AppFixture f;
        const DataDir dir(f.run.path());
        QDir().mkpath(dir.books() + QStringLiteral("/书/卷"));
        const QString chapter = dir.books() + QStringLiteral("/书/卷/第9章.ewd");
        editor::EwdContent content;
        content.sheets.append({QStringLiteral("统计字数：0"), QStringLiteral("第九章原来的文字"), true});
        const QByteArray before = editor::EwdCodec::write(content);
        QVERIFY(AtomicFile::write(chapter, before));
        type(f, QStringLiteral("另一段文字"));
        f.prompter.queueFile(chapter);
        f.action(yz::app::Command::SaveAs)->trigger();
        QVERIFY(!f.editor()->isModified());
        QByteArray after;
        QVERIFY(AtomicFile::read(chapter, &after));
        QVERIFY(after != before);
        // "备份浏览" lists what the chapter held.
        QStringList kept;
        for (const recovery::BackupCopy& copy : recovery::BackupListing::list(dir.backups())) {
            if (copy.kind != recovery::BackupKind::PreReplace)
                continue;
            QByteArray bytes;
            QVERIFY(AtomicFile::read(copy.path, &bytes));
            QCOMPARE(bytes, before);
            kept << copy.chapter;
        }
        QCOMPARE(kept, QStringList{QStringLiteral("第9章")});
    }

    // A path in a folder that does not exist makes the write fail. The document stays modified,
    // and the last box shown is a message captioned 砚舟.
    void saveAsFailureKeepsTheDocumentModified() {
        AppFixture f;
        type(f, QStringLiteral("字"));
        f.prompter.queueFile(f.file(QStringLiteral("no/such/folder/a.ewd")));
        f.action(yz::app::Command::SaveAs)->trigger();
        QVERIFY(f.editor()->isModified());
        // The editor said why, in its own box.
        QCOMPARE(f.prompter.shown().last().kind, Kind::Message);
        QCOMPARE(f.prompter.shown().last().message.caption, QStringLiteral("砚舟"));
    }

    void openCancelledKeepsModifiedFlag() {
        AppFixture f;
        type(f, QStringLiteral("未保存的字"));
        f.prompter.queueFile(std::nullopt);
        f.action(yz::app::Command::Open)->trigger();
        QVERIFY(f.editor()->isModified());
        QVERIFY(sheetText(f).contains(QStringLiteral("未保存的字")));
    }

    // writeCopy puts the old text on disk, and the text in the editor is then replaced. Opening
    // the file loads the old text, clears the modified flag and makes the file the document path.
    void openReadsTheChosenFile() {
        AppFixture f;
        const QString path = f.file(QStringLiteral("书.ewd"));
        type(f, QStringLiteral("旧文"));
        QVERIFY(f.editor()->writeCopy(path));
        f.editor()->selectAll();
        f.editor()->deleteSelection();
        type(f, QStringLiteral("新的"));
        f.prompter.queueFile(path);
        f.action(yz::app::Command::Open)->trigger();
        QVERIFY(!f.editor()->isModified());
        QCOMPARE(f.editor()->documentPath(), path);
        QVERIFY(sheetText(f).contains(QStringLiteral("旧文")));
    }

    // The answer goes through the data table as an int and is turned back into an Answer. No
    // closes without saving, and Cancel keeps the window. Yes on a document without a path opens
    // the save-as dialog; no file is queued for it, and the window stays open.
    void closePrompt_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("no") << int(Answer::No) << true;
        QTest::newRow("cancel") << int(Answer::Cancel) << false;
        QTest::newRow("yes, save as cancelled") << int(Answer::Yes) << false;
    }
    void closePrompt() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        AppFixture f;
        QSignalSpy finished(f.app.get(), &app::Application::finished);
        type(f, QStringLiteral("改动"));
        f.prompter.queueAnswer(Answer(answer));
        // Closing a modified window asks first. finished is emitted only when the close goes
        // through; otherwise the window stays visible.
        f.window()->close();
        const MessageRequest& box = f.prompter.shown().at(0).message;
        QCOMPARE(box.text, QStringLiteral("当前文档已修改，是否保存？"));
        QCOMPARE(box.caption, QStringLiteral("询问"));
        QCOMPARE(box.buttons, MessageButtons::YesNoCancel);
        QCOMPARE(box.icon, MessageIcon::Question);
        QCOMPARE(finished.count(), closes ? 1 : 0);
        QCOMPARE(f.window()->isVisible(), !closes);
        if (Answer(answer) == Answer::Yes)
            QCOMPARE(f.prompter.shown().at(1).kind, Kind::File);
    }

    // With a document path, Yes saves to that path and the application then finishes. Reopening
    // the path shows the last sentence.
    void closePromptYesSavesToTheDocumentPath() {
        AppFixture f;
        const QString path = f.file(QStringLiteral("章.ewd"));
        QVERIFY(f.editor()->saveToPath(path));
        type(f, QStringLiteral("最后一句"));
        QSignalSpy finished(f.app.get(), &app::Application::finished);
        f.prompter.queueAnswer(Answer::Yes);
        f.window()->close();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!f.editor()->isModified());
        QVERIFY(f.editor()->openDocument(path, QString(), false, false));
        QVERIFY(sheetText(f).contains(QStringLiteral("最后一句")));
    }

    // A cancelled dialog writes no .bmp into the run folder.
    void pageImage() {
        AppFixture f;
        type(f, QStringLiteral("页面"));
        f.prompter.queueFile(std::nullopt);
        f.action(yz::app::Command::WritePageImage)->trigger();
        QCOMPARE(QDir(f.run.path()).entryList(QStringList{QStringLiteral("*.bmp")}).size(), 0);

        // The title is not set here: the one set last by another command shows.
        f.prompter.queueFile(std::nullopt);
        f.action(yz::app::Command::SaveAs)->trigger();
        // The image is written at the chosen path. A width above 100 and a height greater than the
        // width show a whole page in portrait shape.
        const QString image = f.file(QStringLiteral("page.bmp"));
        f.prompter.queueFile(image);
        f.action(yz::app::Command::WritePageImage)->trigger();
        const FileDialogRequest& asked = f.prompter.shown().last().file;
        QCOMPARE(asked.filter, QStringLiteral("BMP文件|*.bmp"));
        QCOMPARE(asked.title, QStringLiteral("另存为"));
        QImage written(image);
        QVERIFY(!written.isNull());
        QVERIFY(written.width() > 100 && written.height() > written.width());
    }
};

QTEST_MAIN(TestFileCommands)
#include "test_file_commands.moc"
