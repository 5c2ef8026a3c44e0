/*
 * Drives the royalty window's entry and edit dialogs through a RoyaltyFixture. Each test triggers
 * ledger menu items by their text, finds the dialog's line edits and buttons by object name, fills
 * the boxes and clicks a button. It then compares ledger cells with what the scripted prompter
 * recorded. The checks cover the dialogs' shape, the rule that words and price must both be
 * non-empty, which row each confirm button writes and numbers, the per-box key filters, and the
 * deletion items. flushDeletes runs after a closing button so that a dialog deleted on close is
 * gone before its QPointer is checked.
 */
#include "royalty_test_support.h"

#include "royalty/edit_dialog.h"
#include "royalty/entry_dialog.h"
#include "royalty/ledger_form.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace yz::royalty;
using C = LedgerColumns;

namespace {

// The message expected whenever the words box or the price box is empty.
const QString kMissing = u"请输入月更字数或买断价格！"_qs;

// Returns null when no child line edit has that object name, and the callers dereference the
// result directly.
QLineEdit* box(QWidget* dialog, const char* name) {
    return dialog->findChild<QLineEdit*>(QLatin1String(name));
}

// QVERIFY records a missing button as a failure but returns only from press, so the calling slot
// goes on.
void press(QWidget* dialog, const char* button) {
    auto* b = dialog->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Fills the seven boxes in their order: title, pen name, words, price, days, amount, remark.
void fill(QWidget* dialog, const QStringList& texts) {
    // The list order matches the seven-element texts argument, which must hold at least seven
    // entries.
    const char* names[] = {"titleBox",      "penNameBox",      "wordsBox", "priceBox",
                           "deductDaysBox", "deductAmountBox", "remarkBox"};
    for (int i = 0; i < 7; ++i)
        box(dialog, names[i])->setText(texts.at(i));
}

// Reads the boxes in the same order fill writes them, so a result compares directly with a list
// given to fill.
QStringList texts(QWidget* dialog) {
    QStringList out;
    for (const char* name :
         {"titleBox", "penNameBox", "wordsBox", "priceBox", "deductDaysBox", "deductAmountBox", "remarkBox"})
        out << box(dialog, name)->text();
    return out;
}

// Deduction days and amount start at "0", the remark starts at a preset text, and the other four
// boxes start empty.
const QStringList kInitial{"", "", "", "", "0", "0", u"X月稿费"_qs};

} // namespace

class TestRoyaltyDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The entry dialog is a non-modal child of the royalty window with a fixed size. It has seven
    // labels: two mark required boxes and five mark optional ones.
    void entryDialogShape() {
        RoyaltyFixture f;
        f.choose(u"手动录入信息"_qs);
        EntryDialog* dialog = f.window->entryDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), u"手动录入信息"_qs);
        QCOMPARE(dialog->parentWidget(), f.window.data());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->size(), QSize(298, 340));
        QCOMPARE(texts(dialog), kInitial);
        QStringList labels;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            labels << label->text();
        QCOMPARE(labels.count(u"注：不可空"_qs), 2);
        QCOMPARE(labels.count(u"注：可空"_qs), 5);
        // Choosing the item again brings the same dialog forward.
        f.choose(u"手动录入信息"_qs);
        QCOMPARE(f.window->entryDialog(), dialog);
    }

    void validation_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("both") << "1000"
                              << "8" << true;
        QTest::newRow("no price") << "1000"
                                  << "" << false;
        QTest::newRow("no words") << ""
                                  << "8" << false;
        QTest::newRow("neither") << ""
                                 << "" << false;
        // A single space in each box is accepted, so the emptiness check does not trim.
        QTest::newRow("blanks count as content") << " "
                                                 << " " << true;
    }
    void validation() {
        QFETCH(QString, words);
        QFETCH(QString, price);
        QFETCH(bool, accepted);
        // Each of the three confirm buttons runs in a fresh fixture. Row 0 is selected so that the
        // edit button has a target, while the entry buttons append row 1.
        for (const char* button : {"confirmReturnButton", "confirmContinueButton", "confirmEditButton"}) {
            RoyaltyFixture f;
            f.addRow({"old", "", "5", "5"});
            f.ledger().selectRow(0);
            const bool edit = QByteArray(button) == "confirmEditButton";
            f.choose(edit ? u"修改选中数据"_qs : u"手动录入信息"_qs);
            QPointer<QDialog> dialog = edit ? static_cast<QDialog*>(f.window->editDialog())
                                            : static_cast<QDialog*>(f.window->entryDialog());
            fill(dialog, {"A", "B", words, price, "0", "0", "r"});
            press(dialog, button);
            flushDeletes();
            // On rejection, exactly one message is shown with the expected caption. The dialog
            // stays open with the typed texts, and the ledger keeps its single unnumbered row.
            QCOMPARE(f.prompter.messageTexts(), accepted ? QStringList() : QStringList{kMissing});
            if (!accepted) {
                QCOMPARE(f.prompter.shown().first().message.caption, u"信息："_qs);
                QVERIFY(dialog && dialog->isVisible()); // stays open with its texts
                QCOMPARE(texts(dialog), (QStringList{"A", "B", words, price, "0", "0", "r"}));
                QCOMPARE(f.row(0), (QStringList{"", "old", "", "5", "5", "", "", "", "", "", "", ""}));
                QCOMPARE(f.ledger().rowCount(), 1);
                // A rejected dialog stays open, so it is deleted here and the next loop starts
                // clean.
                delete dialog;
            } else {
                // When the input is accepted, the edit button overwrites the selected row 0, while
                // the entry buttons write "A" into the new row 1.
                QCOMPARE(f.ledger().cell(edit ? 0 : 1, C::Title), "A");
            }
        }
    }

    void confirmAndReturnNumbersOnlyTheNewRow() {
        RoyaltyFixture f;
        f.addRow({"a"});
        f.addRow({"b"});
        // Row 0 carries a hand-set serial "9" and row 1 carries none, so the check below can show
        // which rows get renumbered.
        f.ledger().setCell(0, C::Serial, "9");
        f.choose(u"手动录入信息"_qs);
        QPointer<EntryDialog> dialog = f.window->entryDialog();
        fill(dialog, {u"作品"_qs, u"笔名"_qs, " 21万", "8.5", "3", "12", u"十月稿费"_qs});
        press(dialog, "confirmReturnButton");
        flushDeletes();
        QVERIFY(!dialog);
        // Only the new row is numbered, with its 1-based position "3"; row 0 keeps "9" and row 1
        // stays unnumbered.
        QCOMPARE(f.column(C::Serial), (QStringList{"9", "", "3"}));
        // Inputs are stored as typed, " 21万" included, and the computed columns 5 to 7 and 10 stay
        // empty until a settlement runs.
        QCOMPARE(f.row(2), (QStringList{"3", u"作品"_qs, u"笔名"_qs, " 21万", "8.5", "", "", "", "3", "12",
                                        "", u"十月稿费"_qs}));

        // Opened again, the dialog starts from the initial texts.
        f.choose(u"手动录入信息"_qs);
        QCOMPARE(texts(f.window->entryDialog()), kInitial);
    }

    void confirmAndContinueKeepsTheDeductions() {
        RoyaltyFixture f;
        f.choose(u"手动录入信息"_qs);
        EntryDialog* dialog = f.window->entryDialog();
        fill(dialog, {"A", "a", "1000", "8", "3", "50", u"一月"_qs});
        press(dialog, "confirmContinueButton");
        // Confirm-and-continue clears every box except deduction days and amount, so rows B and C
        // inherit 3 and 50, and only row A gets the remark.
        QCOMPARE(texts(dialog), (QStringList{"", "", "", "", "3", "50", ""}));
        for (const char* work : {"B", "C"}) {
            box(dialog, "titleBox")->setText(QLatin1String(work));
            box(dialog, "wordsBox")->setText("2000");
            box(dialog, "priceBox")->setText("9");
            press(dialog, "confirmContinueButton");
        }
        QVERIFY(dialog->isVisible());
        QCOMPARE(f.column(C::Serial), (QStringList{"1", "2", "3"}));
        QCOMPARE(f.column(C::Title), (QStringList{"A", "B", "C"}));
        QCOMPARE(f.column(C::DeductDays), (QStringList{"3", "3", "3"}));
        QCOMPARE(f.column(C::DeductAmount), (QStringList{"50", "50", "50"}));
        QCOMPARE(f.column(C::Remark), (QStringList{u"一月"_qs, "", ""}));
    }

    // The filters differ per box: words keeps digits, '.' and '-', price drops '+' and letters,
    // and days keeps only digits and '-'. The amount box keeps digits only in the entry dialog but
    // also accepts '.' in the edit dialog. Title and remark take any text.
    void typedCharacters_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("words") << false << "wordsBox"
                               << "1a2.-b"
                               << "12.-";
        QTest::newRow("price") << false << "priceBox"
                               << "+8.5x"
                               << "8.5";
        QTest::newRow("days") << false << "deductDaysBox"
                              << "1.5-"
                              << "15-";
        QTest::newRow("amount in entry") << false << "deductAmountBox"
                                         << "12.5"
                                         << "125";
        QTest::newRow("amount in edit") << true << "deductAmountBox"
                                        << "12.5"
                                        << "12.5";
        QTest::newRow("days in edit") << true << "deductDaysBox"
                                      << "1.5"
                                      << "15";
        QTest::newRow("title takes anything") << false << "titleBox"
                                              << "a-1.z"
                                              << "a-1.z";
        QTest::newRow("remark takes anything") << true << "remarkBox"
                                               << "x 9"
                                               << "x 9";
    }
    void typedCharacters() {
        QFETCH(bool, edit);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        RoyaltyFixture f;
        f.choose(edit ? u"修改选中数据"_qs : u"手动录入信息"_qs);
        // entryDialog converts implicitly, and the cast is needed only to give the conditional a
        // common QDialog* type.
        QDialog* dialog = edit ? static_cast<QDialog*>(f.window->editDialog()) : f.window->entryDialog();
        auto* line = dialog->findChild<QLineEdit*>(box);
        line->clear();
        QTest::keyClicks(line, typed);
        QCOMPARE(line->text(), kept);
        // Backspace must still work after filtering and remove exactly the last kept character.
        QTest::keyClick(line, Qt::Key_Backspace);
        QCOMPARE(line->text(), kept.chopped(1));
        delete dialog;
    }

    // The filters act on typed keys only, so text pasted with Ctrl+V enters the words box
    // unchanged.
    void pastedTextIsNotFiltered() {
        RoyaltyFixture f;
        f.choose(u"手动录入信息"_qs);
        QLineEdit* words = box(f.window->entryDialog(), "wordsBox");
        QApplication::clipboard()->setText(u"两万"_qs);
        words->setFocus();
        QTest::keyClick(words, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(words->text(), u"两万"_qs);
    }

    // The edit dialog has no parent, is not modal and is not filled from the selection. It writes
    // into whichever row is selected when confirm is pressed, not when the dialog opens.
    void editOverwritesTheRowSelectedAtTheButton() {
        RoyaltyFixture f;
        f.addRow({"a", "p", "210000", "30"});
        f.addRow({"b", "q", "180000", "20"});
        // Settling first gives row 1 computed amounts, and the figures below show that an edit
        // leaves those amounts in place.
        f.choose(u"一键全部计算"_qs);
        f.ledger().setCell(1, C::Serial, "x");
        f.ledger().selectRow(0);
        f.choose(u"修改选中数据"_qs);
        QPointer<EditDialog> dialog = f.window->editDialog();
        QCOMPARE(dialog->windowTitle(), u"修改信息窗口"_qs);
        QVERIFY(!dialog->parentWidget());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->size(), QSize(260, 309));
        QCOMPARE(texts(dialog), kInitial); // not filled from the selected row
        QVERIFY(dialog->findChildren<QLabel*>().size() == 7);

        f.ledger().selectRow(1); // the selection at the button counts
        fill(dialog, {"B", "Q", "1000", "1", "2", "7.5", "r"});
        press(dialog, "confirmEditButton");
        flushDeletes();
        QVERIFY(!dialog);
        // New inputs and number; the old amounts stay until the next settlement.
        QCOMPARE(f.row(1),
                 (QStringList{"2", "B", "Q", "1000", "1", "3600", "3208", "392", "2", "7.5", "3208", "r"}));
        QCOMPARE(f.row(0).at(1), "a");
    }

    void editWithoutSelectionOrWindow() {
        RoyaltyFixture f;
        f.addRow({"a", "p", "1", "1"});
        f.choose(u"修改选中数据"_qs);
        QPointer<EditDialog> dialog = f.window->editDialog();
        fill(dialog, {"B", "Q", "1000", "1", "2", "7", "r"});
        press(dialog, "confirmEditButton");
        flushDeletes();
        QVERIFY(!dialog);
        // Without a selection the confirm button only closes the dialog, and row 0 keeps its texts
        // and stays unnumbered.
        QCOMPARE(f.row(0), (QStringList{"", "a", "p", "1", "1", "", "", "", "", "", "", ""}));

        // The dialog outlives the royalty window; its button then only closes it.
        f.ledger().selectRow(0);
        f.choose(u"修改选中数据"_qs);
        dialog = f.window->editDialog();
        // The parentless edit dialog survives the window's deletion. Pressing confirm then closes
        // it without a message, even with the words box empty.
        delete f.window;
        QVERIFY(dialog);
        box(dialog, "wordsBox")->clear();
        press(dialog, "confirmEditButton");
        flushDeletes();
        QVERIFY(!dialog);
        QVERIFY(f.prompter.shown().isEmpty());
    }

    void deletions() {
        RoyaltyFixture f;
        for (const char* t : {"a", "b", "c", "d"})
            f.addRow({QLatin1String(t)});
        f.choose(u"删除选中数据"_qs); // no selection: nothing removed, still renumbered
        QCOMPARE(f.column(C::Serial), (QStringList{"1", "2", "3", "4"}));
        f.ledger().selectRow(1);
        f.choose(u"删除选中数据"_qs);
        QCOMPARE(f.column(C::Title), (QStringList{"a", "c", "d"}));
        QCOMPARE(f.column(C::Serial), (QStringList{"1", "2", "3"}));
        f.choose(u"删除全部数据"_qs);
        QCOMPARE(f.ledger().rowCount(), 0);
        // Deleting everything from an already empty ledger is harmless, and neither deletion item
        // asks for confirmation.
        f.choose(u"删除全部数据"_qs);
        QCOMPARE(f.ledger().rowCount(), 0);
        QVERIFY(f.prompter.shown().isEmpty()); // no confirmation asked
    }
};

QTEST_MAIN(TestRoyaltyDialogs)
#include "test_royalty_dialogs.moc"
