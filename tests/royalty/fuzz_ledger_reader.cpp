// Fuzz target for the ledger text file reader. Built with libFuzzer where the
// compiler has it; otherwise YZ_FUZZ_STANDALONE gives it a main() that runs
// the target over a few seeds and deterministic mutations of them.

#include "royalty/ledger_columns.h"
#include "royalty/ledger_file.h"
#include "royalty/memory_ledger.h"
#include "royalty/settlement.h"

#include "../fuzz_support/standalone_fuzz.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Prints which invariant broke and aborts, so the fuzzer or the standalone runner records the
// input as a crash.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "ledger reader invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace yz::royalty;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QStringList> lines = LedgerFile::parse(bytes);
    // parse is expected to stop at the first zero byte, so the line bound counts only the CR LF
    // pairs before it. For example, "A\r\n\0\r\n" allows at most two lines.
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArray text = zero < 0 ? bytes : bytes.left(zero);
    // A trailing CR LF starts no line, so a text never yields more lines than its CR LF pairs plus
    // one.
    check(lines.size() <= text.count("\r\n") + 1, "more lines than CR LF pairs allow");
    for (const QStringList& fields : lines)
        for (const QString& field : fields)
            check(!field.contains(QStringLiteral("\r\n")), "a field holds a line break");

    MemoryLedger ledger;
    LedgerFile::importInto(ledger, bytes);
    // Every parsed line, including an empty one, must become exactly one ledger row.
    check(ledger.rowCount() == lines.size(), "one row per line");
    Settlement::settleAll(ledger);
    for (int row = 0; row < ledger.rowCount(); ++row)
        check(ledger.cell(row, LedgerColumns::Serial) == QString::number(row + 1),
              "settled rows are numbered");
    const QByteArray exported = LedgerFile::exportBytes(ledger);
    // The export writes a title line plus one line per row, each ended by CR LF, so there are at
    // least rowCount + 1 pairs; CR LF inside cell text can add more.
    check(exported.count("\r\n") >= ledger.rowCount() + 1, "one exported line per row");
    return 0;
}

#ifdef YZ_FUZZ_STANDALONE

int main() {
    yz::fuzz::StandaloneRun run{
        "ledger reader", {}, QByteArray("\0\r\n-\x81\xFE\x30\xFF\x80", 9), "--\r\n", 20260101u, 2000, 50, 64};
    // The seeds cover a two-line file, empty fields and lines, lone LF and CR, bytes above 0x7F,
    // an oversized number and more fields than the ledger has columns.
    for (const char* seed :
         {"XX\xD5\xBD\xC9\xF1--XX--210000--30\r\nXX\xC5\xBE\xF1\xB7--XX--180000--20", "A----1000--8\r\n\r\n",
          "A--B\nC--D\rE--\x81--\xFF\xFE\x30\x81",
          "\xA3\xB3\xA3\xB0--\xA1\xA1--99999999999999999999999--8.5\r\n--\r\n----",
          "f1--f2--f3--f4--f5--f6--f7--f8--f9--f10--f11--f12--f13--f14--f15--f16--f17--f18--f19--f20"})
        run.seeds.emplace_back(seed);
    return yz::fuzz::runStandalone(run, LLVMFuzzerTestOneInput);
}

#endif
