/*
 * Checks the royalty settlement against worked numbers. SettlementMath's cell reading, two-decimal
 * rounding and tax bands are tested on their own. Settlement::settleAll and settleSelected are
 * then run on MemoryLedger rows built by addRow and read back through amounts. The expected values
 * all follow one path: words times price over a thousand gives pre-tax, tax comes from the bands,
 * after-tax is pre-tax less tax, and settled is after-tax less the deduction. settleAll also
 * rounds pre-tax to two decimals and renumbers the serial column; settleSelected touches only
 * selected rows and leaves pre-tax as computed.
 */
#include "royalty/ledger_columns.h"
#include "royalty/memory_ledger.h"
#include "royalty/settlement.h"
#include "royalty/settlement_math.h"

#include <QTest>

using namespace yz::royalty;
using C = LedgerColumns;

namespace {

// A row with the three inputs the settlement reads; everything else empty.
int addRow(MemoryLedger& ledger, const QString& words, const QString& price, const QString& deduction) {
    const int row = ledger.appendRow();
    ledger.setCell(row, C::Words, words);
    ledger.setCell(row, C::Price, price);
    ledger.setCell(row, C::DeductAmount, deduction);
    return row;
}

// Returns the four computed cells in the order pre-tax, tax, after-tax, settled, which is the
// order of every expected list below.
QStringList amounts(const MemoryLedger& ledger, int row) {
    return {ledger.cell(row, C::PreTax), ledger.cell(row, C::Tax), ledger.cell(row, C::AfterTax),
            ledger.cell(row, C::Settled)};
}

} // namespace

class TestSettlement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Text is read as a whole number. Full-width digits, signs and the ideographic space count
    // like their ASCII forms, and leading blanks are skipped. Reading stops at the first
    // non-digit, so "8.5" gives 8 and "21万" gives 21. Text that starts with anything else, or is a
    // lone sign, gives 0. Too many digits clamp to the largest 64-bit integer.
    void cellIntegerReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "30" << 30.0;
        QTest::newRow("full-width digits") << u"３０"_qs << 30.0;
        QTest::newRow("ideographic space and full-width sign") << u"\u3000－１２"_qs << -12.0;
        QTest::newRow("blanks and plus") << "  +7" << 7.0;
        QTest::newRow("decimal stops at the point") << "8.5" << 8.0;
        QTest::newRow("12.50") << "12.50" << 12.0;
        QTest::newRow("unit after digits") << u"21万"_qs << 21.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("word first") << "abc12" << 0.0;
        QTest::newRow("lone sign") << "-" << 0.0;
        QTest::newRow("huge saturates") << "99999999999999999999999" << 9223372036854775807.0;
    }
    void cellIntegerReading() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(SettlementMath::readCellInteger(text), value);
    }

    // Rounding follows the decimal value, not the binary double: 2.675 and 1.005 are stored just
    // below their halves, yet both still round up, and -0.125 rounds away from zero to -0.13.
    // moneyText drops trailing zeros ("0", "705.6") and switches to exponent form for large values
    // such as 8.5e+34.
    void twoDecimalRounding_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.675 just below") << 2.675 << "2.68";
        QTest::newRow("1.005") << 1.005 << "1.01";
        QTest::newRow("negative half") << -0.125 << "-0.13";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("below half") << 1604.928 << "1604.93";
        QTest::newRow("rounds down") << 86.414 << "86.41";
        QTest::newRow("huge") << 8.5e34 << "8.5e+34";
    }
    void twoDecimalRounding() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(SettlementMath::moneyText(SettlementMath::roundTwoDecimals(value)), text);
    }

    // The rows fit two bands. Up to 4000 the tax is (pre-tax - 800) x 0.14 and never goes below 0,
    // so 3600 gives 2800 x 0.14 = 392. Above 4000 it is pre-tax x 0.8 x 0.14, so 6300 gives 705.6
    // and 4000.01 gives 448.00112, which rounds to 448. Both bands give 448 at exactly 4000. Only
    // the tax is rounded: after-tax is pre-tax minus tax, which is why 800.00000005 and
    // 4000.00000005 keep their tails.
    void taxBands_data() {
        QTest::addColumn<double>("preTax");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("afterTax");
        QTest::newRow("nothing") << 0.0 << "0"
                                 << "0";
        QTest::newRow("exactly 800") << 800.0 << "0"
                                     << "800";
        QTest::newRow("800 within tolerance") << 800.00000005 << "0"
                                              << "800.00000005";
        QTest::newRow("just above 800") << 800.01 << "0"
                                        << "800.01"; // 0.0014 rounds to 0
        QTest::newRow("middle band") << 3600.0 << "392"
                                     << "3208";
        QTest::newRow("exactly 4000") << 4000.0 << "448"
                                      << "3552";
        QTest::newRow("4000 within tolerance") << 4000.00000005 << "448"
                                               << "3552.00000005";
        QTest::newRow("4000.01 upper band") << 4000.01 << "448"
                                            << "3552.01";
        QTest::newRow("upper band") << 6300.0 << "705.6"
                                    << "5594.4";
        QTest::newRow("negative") << -10.0 << "0"
                                  << "-10";
    }
    void taxBands() {
        QFETCH(double, preTax);
        QFETCH(QString, tax);
        QFETCH(QString, afterTax);
        const SettlementMath::Taxed taxed = SettlementMath::applyTax(preTax);
        QCOMPARE(SettlementMath::moneyText(taxed.tax), tax);
        QCOMPARE(SettlementMath::moneyText(taxed.afterTax), afterTax);
    }

    // Pre-tax is words x price / 1000, so 210000 x 30 = 6300000 gives 6300. 123456 x 13 gives
    // 1604.928, which settleAll rounds to 1604.93 before the tax: (1604.93 - 800) x 0.14 =
    // 112.6902, rounded to 112.69. Settled is after-tax minus deduction and is not rounded, hence
    // 5594.4 - 5594 = 0.3999999999996. The huge row clamps both inputs to 9223372036854775807,
    // whose square over 1000 is about 8.507e34.
    void settleAllWorkedExamples_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("deduction");
        QTest::addColumn<QStringList>("expected"); // pre-tax, tax, after-tax, settled
        QTest::newRow("210000 x 30") << "210000"
                                     << "30"
                                     << "0" << QStringList{"6300", "705.6", "5594.4", "5594.4"};
        QTest::newRow("180000 x 20") << "180000"
                                     << "20"
                                     << "0" << QStringList{"3600", "392", "3208", "3208"};
        QTest::newRow("200000 x 20") << "200000"
                                     << "20"
                                     << "0" << QStringList{"4000", "448", "3552", "3552"};
        QTest::newRow("80000 x 10") << "80000"
                                    << "10"
                                    << "0" << QStringList{"800", "0", "800", "800"};
        QTest::newRow("100000 x 45 - 50") << "100000"
                                          << "45"
                                          << "50" << QStringList{"4500", "504", "3996", "3946"};
        QTest::newRow("123456 x 13") << "123456"
                                     << "13"
                                     << "0" << QStringList{"1604.93", "112.69", "1492.24", "1492.24"};
        QTest::newRow("empty inputs") << ""
                                      << ""
                                      << "30" << QStringList{"0", "0", "0", "-30"};
        QTest::newRow("4000.01") << "400001"
                                 << "10"
                                 << "0" << QStringList{"4000.01", "448", "3552.01", "3552.01"};
        QTest::newRow("only tax and pre-tax are rounded")
            << "210000"
            << "30"
            << "5594" << QStringList{"6300", "705.6", "5594.4", "0.3999999999996"};
        QTest::newRow("8.5 and 12.50 read whole") << "100000"
                                                  << "8.5"
                                                  << "12.50" << QStringList{"800", "0", "800", "788"};
        QTest::newRow("full-width inputs") << u"２１００００"_qs << u"３０"_qs << u"\u3000０"_qs
                                           << QStringList{"6300", "705.6", "5594.4", "5594.4"};
        QTest::newRow("huge") << "9999999999999999999999"
                              << "9999999999999999999999"
                              << "0"
                              << QStringList{"8.507059173023e+34", "9.527906273786e+33", "7.554268545645e+34",
                                             "7.554268545645e+34"};
    }
    void settleAllWorkedExamples() {
        QFETCH(QString, words);
        QFETCH(QString, price);
        QFETCH(QString, deduction);
        QFETCH(QStringList, expected);
        MemoryLedger ledger;
        const int row = addRow(ledger, words, price, deduction);
        Settlement::settleAll(ledger);
        QCOMPARE(amounts(ledger, row), expected);
        // Settling again changes nothing.
        Settlement::settleAll(ledger);
        QCOMPARE(amounts(ledger, row), expected);
    }

    // settleAll rewrites the serial column as 1, 2, ... in row order, replacing the 7 set on row
    // 0. Cells it does not compute (deduction days, title, remark) keep what was set, and the two
    // rows with equal inputs get equal amounts.
    void settleAllRenumbersAndKeepsInputs() {
        MemoryLedger ledger;
        addRow(ledger, "180000", "20", "0");
        addRow(ledger, "180000", "20", "0");
        ledger.setCell(0, C::Serial, "7");
        ledger.setCell(1, C::DeductDays, "30"); // days never change an amount
        ledger.setCell(1, C::Title, u"XX战神"_qs);
        ledger.setCell(1, C::Remark, u"X月稿费"_qs);
        Settlement::settleAll(ledger);
        QCOMPARE(ledger.cell(0, C::Serial), "1");
        QCOMPARE(ledger.cell(1, C::Serial), "2");
        QCOMPARE(amounts(ledger, 1), amounts(ledger, 0));
        QCOMPARE(ledger.cell(1, C::DeductDays), "30");
        QCOMPARE(ledger.cell(1, C::Title), u"XX战神"_qs);
        QCOMPARE(ledger.cell(1, C::Remark), u"X月稿费"_qs);
    }

    // 12345 x 7 / 1000 = 86.415. settleSelected stores this unrounded and keeps the serial 9,
    // while a later settleAll rounds it to 86.42. Row 0 is not selected, so its pre-tax cell stays
    // empty.
    void settleSelectedLeavesPreTaxUnrounded() {
        MemoryLedger ledger;
        addRow(ledger, "12345", "7", "0");
        addRow(ledger, "12345", "7", "0");
        ledger.setCell(1, C::Serial, "9");
        ledger.select(1);
        Settlement::settleSelected(ledger);
        QCOMPARE(ledger.cell(1, C::PreTax), "86.415");
        QCOMPARE(ledger.cell(1, C::Serial), "9");       // not renumbered
        QCOMPARE(ledger.cell(0, C::PreTax), QString()); // other rows untouched
        Settlement::settleAll(ledger);
        QCOMPARE(ledger.cell(1, C::PreTax), "86.42");
    }

    // The unrounded pre-tax carries into the later amounts: after-tax is 1604.928 - 112.69 =
    // 1492.238, and settled is that minus the deduction of 2, giving 1490.238.
    void settleSelectedRoundsTheTax() {
        MemoryLedger ledger;
        addRow(ledger, "123456", "13", "2");
        ledger.select(0);
        Settlement::settleSelected(ledger);
        // 1604.928 stays as it is; (1604.928 - 800) x 0.14 = 112.68992 -> 112.69.
        QCOMPARE(amounts(ledger, 0), (QStringList{"1604.928", "112.69", "1492.238", "1490.238"}));
        // Settling again after new inputs overwrites every amount: 200000 x 20 / 1000 = 4000, tax
        // 448, after-tax 3552, settled 3552 - 2 = 3550.
        ledger.setCell(0, C::Words, "200000");
        ledger.setCell(0, C::Price, "20");
        Settlement::settleSelected(ledger);
        QCOMPARE(amounts(ledger, 0), (QStringList{"4000", "448", "3552", "3550"}));
    }

    // Both calls must cope with a ledger that has no rows and leave it empty. With rows but no
    // selection, settleSelected writes nothing, so the twelve cells still hold only the words,
    // price and deduction that addRow set.
    void nothingToSettle() {
        MemoryLedger empty;
        Settlement::settleAll(empty);
        Settlement::settleSelected(empty);
        QCOMPARE(empty.rowCount(), 0);

        MemoryLedger unselected;
        addRow(unselected, "1000", "10", "0");
        Settlement::settleSelected(unselected);
        QCOMPARE(unselected.row(0), (QStringList{"", "", "", "1000", "10", "", "", "", "", "0", "", ""}));
    }
};

QTEST_GUILESS_MAIN(TestSettlement)
#include "test_settlement.moc"
