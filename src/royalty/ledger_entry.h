#pragma once

#include <QString>

namespace yz::royalty {

// The seven texts of the entry and edit dialogs, copied into the ledger
// exactly as typed.
struct LedgerEntry {
    QString title;
    QString penName;
    QString words;
    QString price;
    QString deductDays;
    QString deductAmount;
    QString remark;
};

} // namespace yz::royalty
