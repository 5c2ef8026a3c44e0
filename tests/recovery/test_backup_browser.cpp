/*
 * Drives BackupBrowser over a real DocumentEditor through the Browser fixture. The fixture uses a
 * temporary data folder, a fixed clock so the names of copies the browser writes can be predicted,
 * and a scripted prompter that answers its questions and records its messages. Each test places
 * backup copies with chosen modification times, then calls open to build the browser, so the
 * copies are present when it first lists. The tests then check the list model, preview, compare
 * view, buttons and messages. The RestoreHost lambdas stand in for the main window: they name the
 * working chapter, hand over the current content, write the pre-restore copy and replace the
 * document.
 */
#include "copy_fixture.h"

#include "recovery/backup_browser.h"
#include "recovery/backup_list_model.h"

#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "platform/clock.h"
#include "platform/scripted_prompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

using namespace yz;
using namespace yz::recovery;
using namespace recovery_fixture;

namespace {

// A browser over a real editor whose working chapter is 书/卷/第1章.
struct Browser {
    QTemporaryDir run;
    DataDir dir{run.path()};
    ScriptedPrompter prompter;
    // 21:30 is the time the browser stamps into the names of pre-restore copies, checked in the
    // restore test.
    FixedClock clock{at(21, 30)};
    editor::DocumentEditor editor{&prompter};
    QString folder = DataDir::join(dir.books(), QStringLiteral("书/卷"));
    // Counts replaceDocument calls, so a test can tell that a refused restore never touched the
    // document.
    int refreshes = 0;
    // When set, writing the pre-restore copy fails with a disk-full message, to test that restore
    // then refuses.
    bool keepFails = false;
    // Created only in open, after a test has placed its copies.
    std::unique_ptr<BackupBrowser> browser;

    Browser() {
        QDir().mkpath(dir.backups());
        QDir().mkpath(folder);
        // Loaded as unmodified, so a later isModified check can only be true because of a restore.
        setText(QStringLiteral("现在的文字"));
    }
    void open() {
        RestoreHost host;
        host.chapterName = [] { return QStringLiteral("第1章"); };
        host.chapterFolder = [this] { return folder; };
        host.currentContent = [this] { return editor.document().toContent(); };
        host.writeCurrentCopy = [this](const QString& path, QString* error) {
            if (keepFails) {
                *error = QStringLiteral("磁盘已满");
                return false;
            }
            return editor.writeCopy(path, error);
        };
        host.replaceDocument = [this](const editor::EwdContent& content) {
            editor.document().load(content);
            // The restored text counts as an unsaved change, so the next chapter save writes it to
            // the chapter file.
            editor.document().setModified(true);
            ++refreshes;
        };
        browser = std::make_unique<BackupBrowser>(dir, &clock, &prompter, host);
    }
    void setText(const QString& text) {
        editor::EwdContent content;
        content.sheets = {editor::EwdSheet{QStringLiteral("统计字数：0"), text, true}};
        editor.document().load(content);
        editor.document().setModified(false);
    }
    QString text() const {
        return const_cast<editor::DocumentEditor&>(editor).document().current()->toPlainText();
    }
    QString copy(const QString& name, const QByteArray& bytes, const QDateTime& when) {
        return put(dir.backups(), name, bytes, when);
    }
    QString cell(int row, int column) const {
        return browser->model()->data(browser->model()->index(row, column)).toString();
    }
    QPushButton* button(const char* name) const {
        return browser->findChild<QPushButton*>(QString::fromUtf8(name));
    }
    // Returns -1 when no listed copy has that file name.
    int row(const QString& fileName) const {
        for (int r = 0; r < browser->model()->rowCount(); ++r)
            if (browser->model()->copyAt(r)->fileName == fileName)
                return r;
        return -1;
    }
};

// Half of a valid file, so the copy is recognisable but cannot be decoded.
QByteArray damaged() {
    QByteArray bytes = ewd(QStringLiteral("写到一半的副本"));
    bytes.truncate(bytes.size() / 2);
    return bytes;
}

} // namespace

class TestBackupBrowser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsTheWorkingChapterOrEveryChapter() {
        Browser b;
        b.copy(QStringLiteral("第1章-自动备份.ewd"), ewd(QStringLiteral("一")), at(10, 0));
        b.copy(QStringLiteral("第1章-回车备份1.ewd"), ewd(QStringLiteral("一二")), at(11, 0));
        b.copy(QStringLiteral("2019年5月1日9时第1章-定时备份.ewd"), ewd(QStringLiteral("一二三")), at(9, 0));
        b.copy(QStringLiteral("第2章-手动备份.ewd"), ewd(QStringLiteral("别的")), at(12, 0));
        b.open();

        // Only the three 第1章 copies are listed, newest modification time first: 11:00, 10:00,
        // 9:00. The time column shows that time, not the one in the file name.
        QCOMPARE(b.browser->model()->rowCount(), 3);
        QCOMPARE(b.cell(0, BackupListModel::KindColumn), QStringLiteral("回车1"));
        QCOMPARE(b.cell(1, BackupListModel::KindColumn), QStringLiteral("自动"));
        QCOMPARE(b.cell(2, BackupListModel::KindColumn), QStringLiteral("定时"));
        QCOMPARE(b.cell(2, BackupListModel::TimeColumn), QStringLiteral("2019-05-01 09:00:00"));
        // The summary counts all four copies in the folder, including the other chapter's.
        QVERIFY(b.browser->summary()->text().contains(QStringLiteral("共 4 个副本")));
        // The counts come in from the reader thread as rows are shown.
        QTRY_COMPARE(b.cell(0, BackupListModel::CharactersColumn), QStringLiteral("2"));
        QTRY_COMPARE(b.cell(2, BackupListModel::CharactersColumn), QStringLiteral("3"));
        // The newest copy is shown at once.
        QCOMPARE(b.browser->preview()->toPlainText(), QStringLiteral("一二"));

        // Every chapter is now listed; the 第2章 copy, modified at 12:00, is the newest and comes
        // first.
        b.browser->allChapters()->setChecked(true);
        QCOMPARE(b.browser->model()->rowCount(), 4);
        QCOMPARE(b.cell(0, BackupListModel::ChapterColumn), QStringLiteral("第2章"));
    }

    // Two ways a copy can be unreadable: a damaged file, and a file with a password. Each has its
    // own list label and its own reason in the preview.
    void unreadableCopiesAreListedAsSuchAndNeverRestored_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("why");
        QTest::newRow("damaged") << damaged() << "已损坏"
                                 << "损坏";
        QTest::newRow("protected") << ewd(QStringLiteral("秘密"), QStringLiteral("pw")) << "有密码"
                                   << "密码";
    }
    void unreadableCopiesAreListedAsSuchAndNeverRestored() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, listed);
        QFETCH(QString, why);
        Browser b;
        b.copy(QStringLiteral("第1章-自动备份.ewd"), bytes, at(10, 0));
        b.open();
        QVERIFY(b.browser->preview()->toPlainText().contains(why));
        QTRY_COMPARE(b.cell(0, BackupListModel::CharactersColumn), listed);
        // The restore button is disabled once the count is known, but restoreSelected is still
        // called below, with Yes queued.
        QTRY_VERIFY(!b.button("恢复按钮")->isEnabled());

        b.prompter.queueAnswer(Answer::Yes);
        b.browser->restoreSelected();
        // The only message is the refusal naming the reason; no question is asked, the text is
        // unchanged and no replacement happens.
        QCOMPARE(b.prompter.messageTexts().size(), 1);
        QVERIFY(b.prompter.messageTexts().first().startsWith(QStringLiteral("不能恢复")));
        QVERIFY(b.prompter.messageTexts().first().contains(why));
        QCOMPARE(b.text(), QStringLiteral("现在的文字"));
        QCOMPARE(b.refreshes, 0);
    }

    void compareMarksWhatARestoreWouldAddAndDrop() {
        Browser b;
        b.setText(QStringLiteral("开头\n现在改过的一段\n结尾"));
        b.copy(QStringLiteral("第1章-自动备份.ewd"), ewd(QStringLiteral("开头\n原来的一段\n结尾\n后记")),
               at(10, 0));
        b.open();
        const QString shown = b.browser->compareView()->toPlainText();
        // ＋ marks lines the copy has and the current text lacks, － the reverse, and shared lines
        // such as 开头 appear unmarked.
        QVERIFY2(shown.contains(QStringLiteral("＋ 原来的一段")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("＋ 后记")));
        QVERIFY(shown.contains(QStringLiteral("－ 现在改过的一段")));
        QVERIFY(shown.contains(QStringLiteral("开头")));
    }

    void restoreAsksKeepsTheCurrentTextAndCanBeTakenBack() {
        Browser b;
        b.copy(QStringLiteral("第1章-回车备份1.ewd"), ewd(QStringLiteral("旧的文字")), at(10, 0));
        b.open();

        // No: nothing happens.
        b.prompter.queueAnswer(Answer::No);
        b.browser->restoreSelected();
        QCOMPARE(b.text(), QStringLiteral("现在的文字"));
        // The question is a yes/no one; answering No leaves the text as it was.
        QCOMPARE(b.prompter.shown().last().message.buttons, MessageButtons::YesNo);

        b.prompter.queueAnswer(Answer::Yes);
        b.browser->restoreSelected();
        QCOMPARE(b.text(), QStringLiteral("旧的文字"));
        QVERIFY(b.editor.isModified()); // the chapter save takes it next
        QCOMPARE(b.refreshes, 1);
        // The pre-restore copy's name is built from the fixed clock and the chapter name, and it
        // holds the text that was current before.
        const QString kept =
            DataDir::join(b.dir.backups(), QStringLiteral("2019年5月1日21时30分第1章-恢复前备份.ewd"));
        QCOMPARE(bytesOf(kept), ewd(QStringLiteral("现在的文字")));
        // The kept copy is listed, as the newest one.
        QCOMPARE(b.browser->model()->copyAt(0)->path, kept);
        QVERIFY(b.button("撤销恢复按钮")->isEnabled());

        // Taking it back keeps the restored text too (the next second's name).
        b.prompter.queueAnswer(Answer::Yes);
        b.browser->takeBack();
        QCOMPARE(b.text(), QStringLiteral("现在的文字"));
        QCOMPARE(bytesOf(DataDir::join(b.dir.backups(),
                                       QStringLiteral("2019年5月1日21时30分1秒第1章-恢复前备份.ewd"))),
                 ewd(QStringLiteral("旧的文字")));
        // Taking back asks again (Yes is queued) and restores the earlier text with the same
        // keep-first step.
        QCOMPARE(b.prompter.messageTexts().last(), QStringLiteral("已撤销恢复，文字回到恢复之前。"));
    }

    void restoreIsRefusedWhenTheCurrentTextCannotBeKeptFirst() {
        Browser b;
        b.copy(QStringLiteral("第1章-回车备份1.ewd"), ewd(QStringLiteral("旧的文字")), at(10, 0));
        b.keepFails = true;
        b.open();
        b.prompter.queueAnswer(Answer::Yes);
        b.browser->restoreSelected();
        // The keep-first write failed, so nothing was replaced. The message carries the write's
        // own error and says nothing changed, and there is nothing to take back.
        QCOMPARE(b.text(), QStringLiteral("现在的文字"));
        QCOMPARE(b.refreshes, 0);
        QVERIFY(b.prompter.messageTexts().last().contains(QStringLiteral("磁盘已满")));
        QVERIFY(b.prompter.messageTexts().last().contains(QStringLiteral("未作改动")));
        QVERIFY(!b.button("撤销恢复按钮")->isEnabled());
    }

    void saveAsWritesANewChapterAndNeverReplacesOne() {
        Browser b;
        const QByteArray bytes = ewd(QStringLiteral("旧的文字"));
        b.copy(QStringLiteral("第1章-手动备份.ewd"), bytes, at(10, 0));
        b.open();
        b.prompter.queueInput(QStringLiteral("第1章（找回）"));
        b.browser->saveSelectedAs();
        // The name typed gets .ewd and lands in the working chapter's folder, with the copy's
        // bytes unchanged.
        const QString made = QDir(b.folder).filePath(QStringLiteral("第1章（找回）.ewd"));
        QCOMPARE(bytesOf(made), bytes);

        put(b.folder, QStringLiteral("第2章.ewd"), ewd(QStringLiteral("第二章")), at(9, 0));
        // Three names that must be refused: an existing chapter, a path leaving the folder, and an
        // empty name.
        for (const char* name : {"第2章", "../越界", ""}) {
            b.prompter.queueInput(QString::fromUtf8(name));
            b.browser->saveSelectedAs();
        }
        QCOMPARE(bytesOf(QDir(b.folder).filePath(QStringLiteral("第2章.ewd"))),
                 ewd(QStringLiteral("第二章")));
        // Skips the first message, so these are the three given for the refused names, in order.
        const QStringList said = b.prompter.messageTexts().mid(1);
        QCOMPARE(said.size(), 3);
        QVERIFY(said.at(0).contains(QStringLiteral("已有名为")));
        QVERIFY(said.at(1).contains(QStringLiteral("不能用作文件名")));
        QVERIFY(said.at(2).contains(QStringLiteral("不能用作文件名")));
        // Checks that the ../ name did not land one level up, in the book folder.
        QVERIFY(!QFileInfo::exists(DataDir::join(b.dir.books(), QStringLiteral("书/越界.ewd"))));
    }

    void fewerKeptCopiesDeleteOnlyAfterTheAuthorAgrees() {
        Browser b;
        for (int m = 1; m <= 3; ++m)
            b.copy(QStringLiteral("2019年5月1日10时%1分第1章-定时备份.ewd").arg(m), ewd(QStringLiteral("x")),
                   at(10, m));
        b.open();
        b.prompter.queueAnswer(Answer::No);
        // Keeping one of three copies would delete two; answering No puts the box back to 0 and
        // deletes nothing.
        b.browser->keepBox()->setValue(1);
        QCOMPARE(b.browser->keepBox()->value(), 0);
        QCOMPARE(b.browser->model()->rowCount(), 3);
        QVERIFY(b.prompter.messageTexts().last().contains(QStringLiteral("将删除 2 个")));

        b.prompter.queueAnswer(Answer::Yes);
        // After Yes, only the newest copy (10:03) is left.
        b.browser->keepBox()->setValue(1);
        QCOMPARE(b.browser->model()->rowCount(), 1);
        QCOMPARE(b.browser->model()->copyAt(0)->time(), at(10, 3));
    }
};

QTEST_MAIN(TestBackupBrowser)
#include "test_backup_browser.moc"
