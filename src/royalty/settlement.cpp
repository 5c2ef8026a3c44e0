/*
 * Settling a row reads words, price and deduction through SettlementMath, then writes pre-tax,
 * after-tax, tax and settled amounts back into that row. settleAll and settleSelected differ only
 * in which rows they touch, whether pre-tax is rounded, and whether the serial number is written.
 */
#include "settlement.h"

#include "ledger_columns.h"
#include "ledger_table.h"
#include "settlement_math.h"

namespace yz::royalty {

void Settlement::settleAll(LedgerTable& ledger) {
    // The count is taken once: the loop never sees rows added behind it.
    const int rows = ledger.rowCount();
    for (int row = 0; row < rows; ++row) {
        // Numbering happens while settling, so serial numbers match row positions after any
        // deletions.
        ledger.setCell(row, LedgerColumns::Serial, QString::number(row + 1));
        settleRow(ledger, row, true);
    }
}

void Settlement::settleSelected(LedgerTable& ledger) {
    const int row = ledger.selectedRow();
    if (row < 0 || row >= ledger.rowCount())
        return;
    settleRow(ledger, row, false);
}

void Settlement::settleRow(LedgerTable& ledger, int row, bool roundPreTax) {
    // Only the leading integer of each cell counts: words "8500.9" and price "12" give 8.5 × 12 =
    // 102.
    const double words = SettlementMath::readCellInteger(ledger.cell(row, LedgerColumns::Words));
    const double price = SettlementMath::readCellInteger(ledger.cell(row, LedgerColumns::Price));
    // Thousands first, then the price: the order decides the last bit of the result.
    const double exact = (words / 1000.0) * price;
    const double preTax = roundPreTax ? SettlementMath::roundTwoDecimals(exact) : exact;
    const double deduction = SettlementMath::readCellInteger(ledger.cell(row, LedgerColumns::DeductAmount));
    const SettlementMath::Taxed taxed = SettlementMath::applyTax(preTax);
    // The deduction comes off after tax. For example, pre-tax 1000 pays (1000 − 800) × 0.14 = 28
    // in tax, leaving 972; a deduction of 30 then settles at 942.
    const double settled = taxed.afterTax - deduction;

    ledger.setCell(row, LedgerColumns::PreTax, SettlementMath::moneyText(preTax));
    ledger.setCell(row, LedgerColumns::AfterTax, SettlementMath::moneyText(taxed.afterTax));
    ledger.setCell(row, LedgerColumns::Tax, SettlementMath::moneyText(taxed.tax));
    ledger.setCell(row, LedgerColumns::Settled, SettlementMath::moneyText(settled));
}

} // namespace yz::royalty
