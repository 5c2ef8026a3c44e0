#pragma once

#include <QString>

namespace yz::royalty {

class LedgerTable;
struct LedgerEntry;

// What the entry and edit dialogs and the two delete commands do to the ledger.
class LedgerEdits {
public:
    static QString missingInputMessage();

    // Words and price must not be the empty text; blanks count as content.
    static bool isComplete(const LedgerEntry& entry);

    // Appends a row numbered with the new row count; other rows keep their numbers.
    static void append(LedgerTable& ledger, const LedgerEntry& entry);

    // Overwrites the inputs of the row selected now; the computed amounts stay
    // until the next settlement. Without a selection nothing changes.
    static void editSelected(LedgerTable& ledger, const LedgerEntry& entry);

    static void deleteSelected(LedgerTable& ledger);
    static void deleteAll(LedgerTable& ledger);

private:
    static void writeInputs(LedgerTable& ledger, int row, const LedgerEntry& entry);
};

} // namespace yz::royalty
