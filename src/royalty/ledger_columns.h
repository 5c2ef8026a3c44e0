#pragma once

#include <QString>
#include <Qt>

namespace yz::royalty {

// The twelve columns of the royalty ledger. The import and export formats
// depend on their indexes, so they never move.
class LedgerColumns {
public:
    enum Column {
        Serial = 0,
        Title = 1,
        PenName = 2,
        Words = 3,
        Price = 4,
        PreTax = 5,
        AfterTax = 6,
        Tax = 7,
        DeductDays = 8,
        DeductAmount = 9,
        Settled = 10,
        Remark = 11,
        Count = 12
    };

    static QString title(int column);
    static int width(int column);
    static Qt::Alignment alignment(int column);
};

} // namespace yz::royalty
