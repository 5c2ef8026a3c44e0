/*
 * Applies the dialogs' entries and the delete commands to a LedgerTable. append and editSelected
 * write the serial number and then, through writeInputs, the seven typed fields. The computed
 * columns are not touched here.
 */
#include "ledger_edits.h"

#include "ledger_columns.h"
#include "ledger_entry.h"
#include "ledger_table.h"

namespace yz::royalty {

QString LedgerEdits::missingInputMessage() {
    return QStringLiteral("请输入月更字数或买断价格！");
}

bool LedgerEdits::isComplete(const LedgerEntry& entry) {
    return !entry.words.isEmpty() && !entry.price.isEmpty();
}

void LedgerEdits::append(LedgerTable& ledger, const LedgerEntry& entry) {
    ledger.appendRow();
    const int count = ledger.rowCount();
    // With three rows before, the new row has index 3 and gets "4".
    ledger.setCell(count - 1, LedgerColumns::Serial, QString::number(count));
    writeInputs(ledger, count - 1, entry);
}

void LedgerEdits::editSelected(LedgerTable& ledger, const LedgerEntry& entry) {
    const int row = ledger.selectedRow();
    if (row < 0 || row >= ledger.rowCount())
        return;
    // The serial is rewritten as row + 1, so row index 2 shows "3" whatever it showed before.
    ledger.setCell(row, LedgerColumns::Serial, QString::number(row + 1));
    writeInputs(ledger, row, entry);
}

void LedgerEdits::deleteSelected(LedgerTable& ledger) {
    const int row = ledger.selectedRow();
    if (row >= 0 && row < ledger.rowCount())
        ledger.removeRow(row);
    // Runs even without a selection. Removing row index 2 of five leaves four rows, renumbered 1
    // to 4.
    ledger.renumber();
}

void LedgerEdits::deleteAll(LedgerTable& ledger) {
    ledger.removeAllRows();
}

// Only the input columns are written; PreTax, AfterTax, Tax and Settled keep their old text.
void LedgerEdits::writeInputs(LedgerTable& ledger, int row, const LedgerEntry& entry) {
    ledger.setCell(row, LedgerColumns::Title, entry.title);
    ledger.setCell(row, LedgerColumns::PenName, entry.penName);
    ledger.setCell(row, LedgerColumns::Words, entry.words);
    ledger.setCell(row, LedgerColumns::Price, entry.price);
    ledger.setCell(row, LedgerColumns::DeductDays, entry.deductDays);
    ledger.setCell(row, LedgerColumns::DeductAmount, entry.deductAmount);
    ledger.setCell(row, LedgerColumns::Remark, entry.remark);
}

} // namespace yz::royalty
