#pragma once

#include "ledger_table.h"

#include <QList>
#include <QStringList>

namespace yz::royalty {

// A ledger held in plain lists, without any widget.
class MemoryLedger : public LedgerTable {
public:
    int rowCount() const override { return int(m_rows.size()); }
    QString cell(int row, int column) const override;
    void setCell(int row, int column, const QString& text) override;
    int selectedRow() const override { return m_selected; }
    int appendRow() override;
    void removeRow(int row) override;
    void removeAllRows() override;

    // -1 or an index out of range clears the selection.
    void select(int row);
    QStringList row(int row) const;

private:
    QList<QStringList> m_rows;
    int m_selected = -1;
};

} // namespace yz::royalty
