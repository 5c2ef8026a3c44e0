/*
 * Drives a DocumentEditor in revision mode through the ways an author changes text (input-method
 * commits, key presses, the text's context menu, replace-all) and through the review dialog, then
 * checks the plain text and the revision records that result. Each test builds a Fixture whose
 * starting text goes in before revision mode is switched on, so only what the test itself does is
 * on record. Struck deletions stay in the text, so expected strings keep deleted characters until
 * a review accepts them. Tests that use a dialog install a runner with setDialogRunner: it
 * receives the dialog, drives it and returns Rejected.
 */
#include "editor/dialogs/find_replace_dialog.h"
#include "editor/dialogs/review_dialog.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page/page_view.h"
#include "editor/revision_facet.h"
#include "editor/sheet_facet.h"
#include "platform/clock.h"
#include "platform/scripted_prompter.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

using namespace yz;
using namespace yz::editor;

namespace {

// A fixed instant for FixedClock, so a record's time can be compared exactly.
const QDateTime kWhen(QDate(2026, 5, 1), QTime(8, 30));

// Chinese comes in through the input method, as it does for the author.
void commit(QWidget* view, const QString& text) {
    // A commit string with no preedit, sent synchronously with sendEvent, so the text is in the
    // document by the time commit returns.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(view, &event);
}

// An editor in revision mode over the text "旧文", caret at the end.
struct Fixture {
    // Declared before the editor, which takes its address, so it is built first and destroyed
    // last.
    ScriptedPrompter prompter;
    FixedClock clock{kWhen};
    DocumentEditor editor{&prompter};

    Fixture() {
        editor.setClock(&clock);
        // Inserted before revision mode is on, so this text is not recorded and revisions() starts
        // empty; that lets tests count records exactly.
        QTextCursor(editor.document().current()).insertText(QStringLiteral("旧文"));
        editor.revisionFacet()->setRevisionMode(true);
        QTextCursor end(editor.document().current());
        end.movePosition(QTextCursor::End);
        editor.setTextCursor(end);
        // Shown and focused so that key clicks and input-method events reach the text view.
        editor.show();
        editor.textView()->setFocus();
    }
    QString text() { return editor.document().current()->toPlainText(); }
    // "新" typed at the end, then the first character deleted: one
    // insertion and one deletion on record.
    void insertAndDelete() {
        // The caret is at the end, so the text becomes 旧文新 with one insertion on record.
        commit(editor.textView(), QStringLiteral("新"));
        QTextCursor first(editor.document().current());
        // The selection [0,1) covers 旧; in revision mode deleteSelection strikes it, so the text
        // stays 旧文新.
        first.setPosition(0);
        first.setPosition(1, QTextCursor::KeepAnchor);
        editor.setTextCursor(first);
        editor.deleteSelection();
    }
};

} // namespace

class TestRevisions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The text's right-click menu deletes and pastes as the keys do: in
    // revision mode both are on record.
    void rightClickDeleteAndPasteAreRecorded() {
        Fixture f;
        QTextCursor first(f.editor.document().current());
        first.setPosition(0);
        first.setPosition(1, QTextCursor::KeepAnchor);
        f.editor.setTextCursor(first);
        auto trigger = [&f](const QString& label) {
            // Built anew on each call, after the selection or caret has been placed; unique_ptr
            // deletes the menu when the lambda returns.
            std::unique_ptr<QMenu> menu(f.editor.pageView()->createTextMenu(nullptr));
            for (QAction* action : menu->actions())
                if (action->text() == label) {
                    QVERIFY2(action->isEnabled(), qPrintable(label));
                    action->trigger();
                    return;
                }
            QFAIL(qPrintable(label));
        };
        trigger(QStringLiteral("删除(&D)"));
        QCOMPARE(f.text(), QStringLiteral("旧文")); // struck, not gone
        QGuiApplication::clipboard()->setText(QStringLiteral("贴"));
        QTextCursor end(f.editor.document().current());
        end.movePosition(QTextCursor::End);
        f.editor.setTextCursor(end);
        trigger(QStringLiteral("粘贴(&P)"));
        QCOMPARE(f.text(), QStringLiteral("旧文贴"));
        // Records come in document order: the struck 旧 at the start before the pasted 贴 at the
        // end.
        const QList<EwdRevision> revisions = f.editor.document().revisions();
        QCOMPARE(revisions.size(), 2);
        QCOMPARE(revisions.at(0).kind, EwdRevision::Kind::Deletion);
        QCOMPARE(revisions.at(0).text, QStringLiteral("旧"));
        QCOMPARE(revisions.at(1).kind, EwdRevision::Kind::Insertion);
        QCOMPARE(revisions.at(1).text, QStringLiteral("贴"));
    }

    // Replace-all under revision: each match stays, struck, with its
    // replacement after it, marked inserted; one undo takes it all back.
    void replaceAllIsRecorded() {
        Fixture f;
        f.editor.document().current()->clearUndoRedoStacks();
        f.editor.setDialogRunner([](QDialog& dialog) {
            auto& replace = dynamic_cast<FindReplaceDialog&>(dialog);
            replace.findField()->setText(QStringLiteral("文"));
            replace.replaceField()->setText(QStringLiteral("字"));
            replace.replaceAll();
            return int(QDialog::Rejected);
        });
        // A cursor on the document starts at position 0, so the text becomes 文旧文, with one match
        // at each end.
        QTextCursor(f.editor.document().current()).insertText(QStringLiteral("文"));
        // Cleared again so the undo stack holds only what replace-all pushes.
        f.editor.document().current()->clearUndoRedoStacks();
        const QString before = f.text();
        // Taking the difference leaves out whatever the direct insertion above may have put on
        // record.
        const int revisionsBefore = int(f.editor.document().revisions().size());
        f.editor.replaceDialog();
        QCOMPARE(f.text(), QStringLiteral("文字旧文字"));
        const QList<EwdRevision> revisions = f.editor.document().revisions();
        QCOMPARE(revisions.size() - revisionsBefore, 4);
        int deletions = 0;
        int insertions = 0;
        // Counted over every record, so the two struck 文 and the two inserted 字 are found wherever
        // they sit.
        for (const EwdRevision& r : revisions) {
            if (r.kind == EwdRevision::Kind::Deletion && r.text == QStringLiteral("文"))
                ++deletions;
            if (r.kind == EwdRevision::Kind::Insertion && r.text == QStringLiteral("字"))
                ++insertions;
        }
        QCOMPARE(deletions, 2);
        QCOMPARE(insertions, 2);
        // One undo restores before only if replace-all pushed all four changes as a single step.
        f.editor.document().current()->undo();
        QCOMPARE(f.text(), before);
    }

    void typingAndDeletingAreRecorded() {
        Fixture f;
        QTest::keyClicks(f.editor.textView(), QStringLiteral("ab"));
        QTest::keyClick(f.editor.textView(), Qt::Key_Left);
        // After ab the caret is at 4; two Lefts put it at 2, between 文 and a, so Backspace strikes
        // 文 at position 1.
        QTest::keyClick(f.editor.textView(), Qt::Key_Left);
        QTest::keyClick(f.editor.textView(), Qt::Key_Backspace); // deletes 文 under revision
        QCOMPARE(f.text(), QStringLiteral("旧文ab"));
        const QList<EwdRevision> revisions = f.editor.document().revisions();
        // The deletion comes first although ab was typed earlier: records are listed in document
        // order.
        QCOMPARE(revisions.size(), 2);
        QCOMPARE(revisions.at(0).kind, EwdRevision::Kind::Deletion);
        QCOMPARE(revisions.at(0).text, QStringLiteral("文"));
        QCOMPARE(revisions.at(0).position, 1);
        QCOMPARE(revisions.at(1).kind, EwdRevision::Kind::Insertion);
        QCOMPARE(revisions.at(1).text, QStringLiteral("ab"));
        QCOMPARE(revisions.at(1).author, QStringLiteral("作者"));
        // The time is the one FixedClock returns.
        QCOMPARE(revisions.at(1).time, kWhen);

        // Deleting one's own fresh insertion just removes it.
        QTextCursor end = f.editor.textCursor();
        end.movePosition(QTextCursor::End);
        f.editor.setTextCursor(end);
        // The caret is after b, part of this session's own insertion, so b is removed outright.
        QTest::keyClick(f.editor.textView(), Qt::Key_Backspace);
        QCOMPARE(f.text(), QStringLiteral("旧文a"));

        // Out of revision mode, deleting deletes.
        f.editor.revisionFacet()->setRevisionMode(false);
        // a is removed too; the struck 文 is still in the text, so the result is 旧文.
        QTest::keyClick(f.editor.textView(), Qt::Key_Backspace);
        QCOMPARE(f.text(), QStringLiteral("旧文"));
    }

    void revisionsSurviveSaveAndOpen() {
        Fixture f;
        f.insertAndDelete();
        const QList<EwdRevision> before = f.editor.document().revisions();
        QCOMPARE(before.size(), 2);

        // QTemporaryDir removes the directory and the saved file when dir goes out of scope.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("rev.ewd"));
        QVERIFY(f.editor.saveToPath(file));
        ScriptedPrompter prompter;
        // A second editor with its own prompter, so the comparison rests only on what was read
        // from the file.
        DocumentEditor other(&prompter);
        QVERIFY(other.openDocument(file));
        // Revision mode itself is stored, the records match field for field, and a freshly opened
        // file is unmodified.
        QVERIFY(other.revisionFacet()->isRevisionMode());
        QCOMPARE(other.document().revisions(), before);
        QVERIFY(!other.isModified());
    }

    void reviewAcceptsAndRejects_data() {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("result");
        // Accepting drops the struck 旧 and keeps 新; rejecting removes 新 and restores 旧.
        QTest::newRow("accept all") << true << QStringLiteral("文新");
        QTest::newRow("reject all") << false << QStringLiteral("旧文");
    }

    void reviewAcceptsAndRejects() {
        QFETCH(bool, accept);
        QFETCH(QString, result);
        Fixture f;
        f.insertAndDelete();
        // Cleared so that isModified afterwards can only come from the review.
        f.editor.setModified(false);
        int listed = 0;
        f.editor.setDialogRunner([&](QDialog& dialog) {
            auto& review = dynamic_cast<ReviewDialog&>(dialog);
            // Read while the dialog exists: both records are listed before any is resolved.
            listed = review.list()->count();
            accept ? review.acceptAll() : review.rejectAll();
            return int(QDialog::Rejected);
        });
        f.editor.revisionFacet()->reviewDialog();
        QCOMPARE(listed, 2);
        QCOMPARE(f.text(), result);
        // Either way every record is resolved and none remain.
        QVERIFY(f.editor.document().revisions().isEmpty());
        QVERIFY(f.editor.isModified());
    }

    void reviewOneAtATime() {
        Fixture f;
        commit(f.editor.textView(), QStringLiteral("甲"));
        QTest::keyClick(f.editor.textView(), Qt::Key_Home);
        // Home then Delete strikes 旧, giving 旧文甲; row 0 lists the deletion of 旧 and row 1 the
        // insertion of 甲.
        QTest::keyClick(f.editor.textView(), Qt::Key_Delete); // 旧 struck
        f.editor.setDialogRunner([&](QDialog& dialog) {
            auto& review = dynamic_cast<ReviewDialog&>(dialog);
            review.list()->setCurrentRow(1); // the insertion of 甲
            review.rejectCurrent();
            // After the rejection removes row 1, row 0 is still the deletion of 旧.
            review.list()->setCurrentRow(0); // the deletion of 旧
            review.acceptCurrent();
            return int(QDialog::Rejected);
        });
        f.editor.revisionFacet()->reviewDialog();
        // The rejected 甲 and the accepted 旧 both leave the text, so only 文 remains.
        QCOMPARE(f.text(), QStringLiteral("文"));
    }
};

// QTEST_MAIN supplies main, creating the application object that widgets and the clipboard need,
// and runs each private slot as a test; the moc include provides the Q_OBJECT code.
QTEST_MAIN(TestRevisions)
#include "test_revisions.moc"
