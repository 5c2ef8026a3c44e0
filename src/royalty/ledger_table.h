#pragma once

#include <QString>

namespace yz::royalty {

// The royalty ledger as the settlement, the dialogs and the import see it:
// rows of twelve texts and at most one selected row. The window's list is one
// implementation, MemoryLedger (for the plain logic and its tests) the other.
class LedgerTable {
public:
    virtual ~LedgerTable() = default;

    virtual int rowCount() const = 0;
    // Empty for a cell that does not exist.
    virtual QString cell(int row, int column) const = 0;
    // Does nothing for a cell that does not exist.
    virtual void setCell(int row, int column, const QString& text) = 0;
    // -1 when no row is selected.
    virtual int selectedRow() const = 0;
    // Appends an empty row and returns its index.
    virtual int appendRow() = 0;
    virtual void removeRow(int row) = 0;
    virtual void removeAllRows() = 0;

    int columnCount() const;
    QString columnTitle(int column) const;

    // Writes every row's 1-based position into its serial number column; with
    // a count, only the first that many rows.
    void renumber(int count = -1);
};

} // namespace yz::royalty
