#pragma once

namespace yz::royalty {

class LedgerTable;

// The two settlement computations over the ledger. They never report anything:
// cells that do not start with a number simply read as 0.
class Settlement {
public:
    // Every row in order: pre-tax royalty rounded to two decimals, tax,
    // after-tax and settled amounts written back, the row renumbered in passing.
    static void settleAll(LedgerTable& ledger);

    // The selected row only, with the pre-tax royalty left unrounded and the
    // serial number left alone. Nothing happens without a selection.
    static void settleSelected(LedgerTable& ledger);

private:
    static void settleRow(LedgerTable& ledger, int row, bool roundPreTax);
};

} // namespace yz::royalty
