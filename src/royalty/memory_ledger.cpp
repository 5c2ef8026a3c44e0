/*
 * Keeps the ledger as a list of string lists plus one selected index. appendRow fills every
 * column, so each row holds LedgerColumns::Count texts. Invalid indices are ignored or read as
 * empty.
 */
#include "memory_ledger.h"

#include "ledger_columns.h"

namespace yz::royalty {

namespace {
bool validColumn(int column) {
    return column >= 0 && column < LedgerColumns::Count;
}
} // namespace

QString MemoryLedger::cell(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || !validColumn(column))
        return {};
    return m_rows.at(row).at(column);
}

void MemoryLedger::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= m_rows.size() || !validColumn(column))
        return;
    m_rows[row][column] = text;
}

int MemoryLedger::appendRow() {
    QStringList empty;
    // Every column gets an empty string so cell and setCell can index any valid column.
    for (int c = 0; c < LedgerColumns::Count; ++c)
        empty << QString();
    m_rows.append(empty);
    return int(m_rows.size()) - 1;
}

void MemoryLedger::removeRow(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows.removeAt(row);
    // The selection goes with its row, as in a list control.
    if (m_selected == row)
        m_selected = -1;
    else if (m_selected > row)
        --m_selected;
}

void MemoryLedger::removeAllRows() {
    m_rows.clear();
    m_selected = -1;
}

void MemoryLedger::select(int row) {
    // Any index outside the rows, -1 included, stores -1.
    m_selected = (row >= 0 && row < m_rows.size()) ? row : -1;
}

QStringList MemoryLedger::row(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QStringList();
}

} // namespace yz::royalty
