// Fuzz target for the ledger text file reader. Built with libFuzzer where the
// compiler has it; otherwise YZ_FUZZ_STANDALONE gives it a main() that runs
// the target over a few seeds and deterministic mutations of them.

#include "royalty/ledger_columns.h"
#include "royalty/ledger_file.h"
#include "royalty/memory_ledger.h"
#include "royalty/settlement.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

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
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArray text = zero < 0 ? bytes : bytes.left(zero);
    check(lines.size() <= text.count("\r\n") + 1, "more lines than CR LF pairs allow");
    for (const QStringList& fields : lines)
        for (const QString& field : fields)
            check(!field.contains(QStringLiteral("\r\n")), "a field holds a line break");

    MemoryLedger ledger;
    LedgerFile::importInto(ledger, bytes);
    check(ledger.rowCount() == lines.size(), "one row per line");
    Settlement::settleAll(ledger);
    for (int row = 0; row < ledger.rowCount(); ++row)
        check(ledger.cell(row, LedgerColumns::Serial) == QString::number(row + 1),
              "settled rows are numbered");
    const QByteArray exported = LedgerFile::exportBytes(ledger);
    check(exported.count("\r\n") >= ledger.rowCount() + 1, "one exported line per row");
    return 0;
}

#ifdef YZ_FUZZ_STANDALONE

namespace {

const char* const kSeeds[] = {
    "XX\xD5\xBD\xC9\xF1--XX--210000--30\r\nXX\xC5\xBE\xF1\xB7--XX--180000--20",
    "A----1000--8\r\n\r\n",
    "A--B\nC--D\rE--\x81--\xFF\xFE\x30\x81",
    "\xA3\xB3\xA3\xB0--\xA1\xA1--99999999999999999999999--8.5\r\n--\r\n----",
    "f1--f2--f3--f4--f5--f6--f7--f8--f9--f10--f11--f12--f13--f14--f15--f16--f17--f18--f19--f20",
};

// A small fixed-seed generator: the same mutations on every run and machine.
struct Lcg {
    uint32_t state;
    uint32_t next() { return state = state * 1664525u + 1013904223u; }
};

QByteArray mutate(QByteArray input, Lcg& rng) {
    static const char kInteresting[] = {'\0', '\r', '\n', '-', '\x81', '\xFE', '\x30', '\xFF', '\x80'};
    const int edits = 1 + int(rng.next() % 8);
    for (int e = 0; e < edits; ++e) {
        const uint32_t kind = rng.next() % 4;
        const qsizetype at = input.isEmpty() ? 0 : qsizetype(rng.next() % uint32_t(input.size() + 1));
        const char byte =
            (rng.next() % 2) ? kInteresting[rng.next() % sizeof kInteresting] : char(rng.next());
        if (kind == 0 || input.isEmpty())
            input.insert(at, byte);
        else if (kind == 1 && at < input.size())
            input[at] = byte;
        else if (kind == 2 && at < input.size())
            input.remove(at, 1 + qsizetype(rng.next() % 4));
        else
            input.insert(at, "--\r\n");
    }
    return input;
}

} // namespace

int main() {
    Lcg rng{20260101u};
    int runs = 0;
    for (const char* seed : kSeeds) {
        const QByteArray base(seed);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(base.constData()), size_t(base.size()));
        ++runs;
        QByteArray current = base;
        for (int i = 0; i < 2000; ++i) {
            current = (i % 50 == 0) ? base : mutate(current, rng);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(current.constData()),
                                   size_t(current.size()));
            ++runs;
        }
    }
    for (int length = 0; length < 64; ++length) {
        QByteArray noise;
        for (int i = 0; i < length; ++i)
            noise.append(char(rng.next() >> 24));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(noise.constData()), size_t(noise.size()));
        ++runs;
    }
    std::printf("ledger reader: %d inputs, no fault\n", runs);
    return 0;
}

#endif
