/*
 * Gives each ledger column its header title, its width and its alignment, from one table indexed
 * by the Column values.
 */
#include "ledger_columns.h"

#include <array>

namespace yz::royalty {

namespace {

struct ColumnLook {
    const char16_t* title;
    int width;
};

// Entry i belongs to column value i; for example kColumns[Tax] is the 税金 column, 80 wide.
constexpr std::array<ColumnLook, LedgerColumns::Count> kColumns{{
    {u"序号", 40},
    {u"作品名", 100},
    {u"笔名", 70},
    {u"月更字数", 70},
    {u"买断/保底价", 80},
    {u"税前稿费", 80},
    {u"税后稿费", 80},
    {u"税金", 80},
    {u"应扣天数", 60},
    {u"应扣稿费", 70},
    {u"结算稿费", 70},
    {u"备注", 100},
}};

// An out-of-range column gets an empty title and width 0 instead of reading past the array.
bool valid(int column) {
    return column >= 0 && column < LedgerColumns::Count;
}

} // namespace

QString LedgerColumns::title(int column) {
    return valid(column) ? QString::fromUtf16(kColumns[column].title) : QString();
}

int LedgerColumns::width(int column) {
    return valid(column) ? kColumns[column].width : 0;
}

Qt::Alignment LedgerColumns::alignment(int column) {
    // Only the serial number hugs the left edge; every other column is centred.
    return column == Serial ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                            : Qt::Alignment(Qt::AlignCenter);
}

} // namespace yz::royalty
