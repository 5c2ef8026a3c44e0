/*
 * Tests LedgerFile's three jobs on plain byte buffers and an in-memory ledger. parse splits text
 * at CR LF into lines and at "--" into fields, importInto appends one row per line and numbers
 * rows, and exportBytes writes a tab-separated title line plus one line per row. The parse cases
 * are table driven through parse_data and parse. The other slots fill a MemoryLedger and compare
 * whole rows or whole byte buffers.
 */
#include "platform/gbk_text.h"
#include "royalty/ledger_columns.h"
#include "royalty/ledger_file.h"
#include "royalty/memory_ledger.h"

#include <QTest>

using namespace yz::royalty;
using C = LedgerColumns;
using Lines = QList<QStringList>;

namespace {
// Builds expected file bytes with the same encoder the code under test uses, so the expectations
// can be written as readable QString literals.
QByteArray gbk(const QString& text) {
    return yz::GbkText::encode(text);
}
} // namespace

class TestLedgerFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Lines>("lines");
        QTest::newRow("example") << gbk(u"XX战神--XX--210000--30\r\nXX苍穹--XX--180000--20"_qs)
                                 << Lines{{u"XX战神"_qs, "XX", "210000", "30"},
                                          {u"XX苍穹"_qs, "XX", "180000", "20"}};
        QTest::newRow("empty file") << QByteArray() << Lines{};
        // A trailing CR LF ends the last line without starting another, so "A--B\r\n" gives one
        // line, while "\r\n" alone still gives one line with no fields.
        QTest::newRow("trailing CR LF starts no line") << QByteArray("A--B\r\n") << Lines{{"A", "B"}};
        QTest::newRow("two trailing CR LF: one empty line")
            << QByteArray("A--B\r\n\r\n") << Lines{{"A", "B"}, {}};
        QTest::newRow("lone CR LF") << QByteArray("\r\n") << Lines{{}};
        QTest::newRow("empty field between separators")
            << QByteArray("A----1000--8") << Lines{{"A", "", "1000", "8"}};
        // Separators are read left to right: "A---B" splits at the first two hyphens and leaves
        // "-B". One trailing separator adds no field, but "A----" adds one empty field after "A".
        QTest::newRow("separator at the end adds nothing") << QByteArray("A--B--") << Lines{{"A", "B"}};
        QTest::newRow("two separators at the end") << QByteArray("A----") << Lines{{"A", ""}};
        QTest::newRow("leading separator") << QByteArray("--A") << Lines{{"", "A"}};
        QTest::newRow("three hyphens") << QByteArray("A---B") << Lines{{"A", "-B"}};
        QTest::newRow("no trimming") << QByteArray(" A -- 30 ") << Lines{{" A ", " 30 "}};
        // Only the CR LF pair ends a line; a lone LF or CR is ordinary field text.
        QTest::newRow("LF only stays inside fields")
            << QByteArray("A--B--1\nC--D--2") << Lines{{"A", "B", "1\nC", "D", "2"}};
        QTest::newRow("CR only stays inside fields") << QByteArray("A--1\rB--2") << Lines{{"A", "1\rB", "2"}};
        // Everything from the first zero byte on is ignored, including the CR LF pairs after it,
        // so "E--F" never appears.
        QTest::newRow("zero byte ends the text")
            << QByteArray("A--B\r\nC--D", 10).append('\0').append("\r\nE--F")
            << Lines{{"A", "B"}, {"C", "D"}};
        QTest::newRow("zero byte first") << QByteArray("\0A--B", 5) << Lines{};
        // 0x81 is a lead byte: it takes the first '-' with it, so no separator
        // starts there and the line keeps one field.
        QTest::newRow("hyphen as trail byte") << QByteArray("A\x81--B") << Lines{{u"A\uFFFD--B"_qs}};
        // A lone lead byte at the end is no character; its field stays, empty.
        QTest::newRow("lead byte at the end") << QByteArray("A--\x81") << Lines{{"A", ""}};
        // Characters outside GBK, which the encoder writes as four-byte sequences, must decode
        // back whole and must not disturb the "--" separators around them.
        QTest::newRow("four-byte character")
            << gbk(u"甲--\u20AC\U0001F600--乙"_qs) << Lines{{u"甲"_qs, u"\u20AC\U0001F600"_qs, u"乙"_qs}};
    }
    void parse() {
        QFETCH(QByteArray, bytes);
        QFETCH(Lines, lines);
        // The whole QList<QStringList> is compared, so a missing or extra empty field fails as
        // surely as a wrong text.
        QCOMPARE(LedgerFile::parse(bytes), lines);
    }

    void invalidSequencesKeepTheirPlace() {
        // 0xFF is no lead byte, so the hyphens after it separate; in the second
        // line FE 30 and 81 2D are pairs and swallow the separator.
        const Lines lines = LedgerFile::parse(QByteArray("\xFF--\x80\x81\r\n\xFE\x30\x81--x"));
        QCOMPARE(lines.size(), 2);
        // Only the field count is checked for the first line, so its exact replacement characters
        // are left open.
        QCOMPARE(lines.at(0).size(), 2);
        QCOMPARE(lines.at(1), QStringList{u"\uFFFD0\uFFFD--x"_qs});
    }

    void importNumbersRowsAfterTheExisting() {
        MemoryLedger ledger;
        ledger.appendRow(); // an unnumbered row already in the ledger
        ledger.setCell(0, C::Title, "old");
        const QByteArray file = gbk(u"XX战神--XX--210000--30\r\nXX苍穹--XX--180000--20"_qs);
        // Importing the two-line file twice gives 1 + 2 + 2 = 5 rows, and the row that was already
        // there also receives serial "1".
        LedgerFile::importInto(ledger, file);
        LedgerFile::importInto(ledger, file);
        QCOMPARE(ledger.rowCount(), 5);
        // A row has twelve cells: the serial, then Title through Remark, and an import fills only
        // the four after the serial.
        QCOMPARE(ledger.row(0), (QStringList{"1", "old", "", "", "", "", "", "", "", "", "", ""}));
        QCOMPARE(ledger.row(4),
                 (QStringList{"5", u"XX苍穹"_qs, "XX", "180000", "20", "", "", "", "", "", "", ""}));
        QCOMPARE(ledger.cell(3, C::Serial), "4");
    }

    void importFieldsGoToTheirColumns() {
        MemoryLedger ledger;
        QByteArray twenty;
        for (int k = 1; k <= 20; ++k)
            twenty += "f" + QByteArray::number(k) + "--";
        // Fields go to columns 1 onward and the twentieth field still ends in "--"; f1 to f11 fill
        // columns 1 to 11, and f12 to f20 are dropped.
        LedgerFile::importInto(ledger, "A--B\r\n" + twenty);
        QCOMPARE(ledger.row(0), (QStringList{"1", "A", "B", "", "", "", "", "", "", "", "", ""}));
        QCOMPARE(ledger.row(1),
                 (QStringList{"2", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11"}));
    }

    void emptyLinesLeaveUnnumberedRows() {
        MemoryLedger ledger;
        LedgerFile::importInto(ledger, "\r\nA--1\r\n\r\n");
        QCOMPARE(ledger.rowCount(), 3);
        // The empty first line's row is numbered by the later line with fields;
        // the empty last line's row stays without a number.
        QCOMPARE(ledger.cell(0, C::Serial), "1");
        QCOMPARE(ledger.cell(1, C::Serial), "2");
        // QStringList(C::Count, QString()) is a full row of empty cells, serial included.
        QCOMPARE(ledger.row(2), QStringList(C::Count, QString()));

        MemoryLedger onlyEmpty;
        LedgerFile::importInto(onlyEmpty, "\r\n\r\n");
        QCOMPARE(onlyEmpty.rowCount(), 2);
        // A file of only empty lines adds rows but numbers none of them.
        QCOMPARE(onlyEmpty.cell(0, C::Serial), QString());
    }

    void importTenThousandLines() {
        QByteArray file;
        for (int i = 0; i < 10000; ++i)
            file += gbk(u"作品%1--笔名--%2--10\r\n"_qs.arg(i).arg(i * 10));
        MemoryLedger ledger;
        LedgerFile::importInto(ledger, file);
        QCOMPARE(ledger.rowCount(), 10000);
        // Worked check on the last line: i = 9999 gives serial "10000" and words 9999 × 10 =
        // "99990".
        QCOMPARE(ledger.cell(9999, C::Serial), "10000");
        QCOMPARE(ledger.cell(9999, C::Title), u"作品9999"_qs);
        QCOMPARE(ledger.cell(9999, C::Words), "99990");
    }

    // Even an empty ledger exports the title line, each title followed by a tab and the line ended
    // by CR LF.
    void exportEmptyLedger() {
        MemoryLedger ledger;
        QCOMPARE(
            LedgerFile::exportBytes(ledger),
            gbk(u"序号\t作品名\t笔名\t月更字数\t买断/保底价\t税前稿费\t税后稿费\t税金\t应扣天数\t应扣稿费\t结算稿费\t备注\t\r\n"_qs));
    }

    void exportFullLedger() {
        MemoryLedger ledger;
        LedgerFile::importInto(ledger, gbk(u"XX战神--XX--210000--30\r\n\r\n"_qs));
        ledger.setCell(0, C::Remark, u"X月稿费\u20AC"_qs); // outside GBK: kept by GB18030
        const QByteArray bytes = LedgerFile::exportBytes(ledger);
        const QByteArray titles = gbk(u"序号\t作品名\t笔名\t月更字数\t买断/保底价\t税前稿费\t税后稿费\t税金\t"
                                      u"应扣天数\t应扣稿费\t结算稿费\t备注\t\r\n"_qs);
        // The empty second line exports as twelve tabs and CR LF, so every cell, empty or not, is
        // followed by a tab.
        QCOMPARE(bytes, titles + gbk(u"1\tXX战神\tXX\t210000\t30\t\t\t\t\t\t\tX月稿费\u20AC\t\r\n"_qs) +
                            QByteArray(12, '\t') + "\r\n");
        // The export starts with no UTF-8 byte order mark and contains no zero byte.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!bytes.contains('\0'));
        QVERIFY(bytes.contains("\xD5\xBD\xC9\xF1")); // 战神 in GBK
    }

    // exportPath appends ".xls" every time, even when the name already ends with it.
    void exportPathAlwaysAppendsXls() {
        QCOMPARE(LedgerFile::exportPath(u"/d/账单.xls"_qs), u"/d/账单.xls.xls"_qs);
        QCOMPARE(LedgerFile::exportPath(u"/d/稿费数据信息"_qs), u"/d/稿费数据信息.xls"_qs);
    }
};

QTEST_GUILESS_MAIN(TestLedgerFile)
#include "test_ledger_file.moc"
