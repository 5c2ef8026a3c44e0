#pragma once

#include "ledger_table.h"

#include <QTreeWidget>

namespace yz::royalty {

// The royalty window's ledger list (`超级列表框1`): a report-style list of twelve
// text columns with single-row selection. It is the only store of the ledger.
class LedgerList : public QTreeWidget, public LedgerTable {
    Q_OBJECT
public:
    explicit LedgerList(QWidget* parent);

    int rowCount() const override;
    QString cell(int row, int column) const override;
    void setCell(int row, int column, const QString& text) override;
    int selectedRow() const override;
    int appendRow() override;
    void removeRow(int row) override;
    void removeAllRows() override;

    // Selects one row; -1 clears the selection.
    void selectRow(int row);

Q_SIGNALS:
    // A right-click anywhere in the list, the headers included.
    void rightClicked();
};

} // namespace yz::royalty
