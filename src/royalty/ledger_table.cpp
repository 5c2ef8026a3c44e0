/*
 * Implements the non-virtual LedgerTable helpers on top of the pure virtual row and cell access.
 */
#include "ledger_table.h"

#include "ledger_columns.h"

#include <QtGlobal>

namespace yz::royalty {

int LedgerTable::columnCount() const {
    return LedgerColumns::Count;
}

QString LedgerTable::columnTitle(int column) const {
    return LedgerColumns::title(column);
}

void LedgerTable::renumber(int count) {
    // A negative count means every row, and a larger count is clamped: count 5 over 3 rows writes
    // "1" to "3".
    const int rows = count < 0 ? rowCount() : qMin(count, rowCount());
    for (int row = 0; row < rows; ++row)
        setCell(row, LedgerColumns::Serial, QString::number(row + 1));
}

} // namespace yz::royalty
