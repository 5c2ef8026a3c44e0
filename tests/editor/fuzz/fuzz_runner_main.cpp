// Without libFuzzer the fuzz target runs as a test: every seed of the corpus,
// then deterministic mutations of each (bit flips, truncations, insertions,
// overwritten spans) and mutations of the JSON inside each plain container,
// so a failure always reproduces with the same input.

#include "entry_mutator.h"
#include "fuzz_ewd_reader.h"

#include "editor/ewd/ewd_codec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <cstdio>
#include <malloc.h>
#include <random>

using namespace yz::editor;

namespace {

constexpr int mutationsPerSeed = 2000;
constexpr int entryMutationsPerContainer = 4000;
// Each read of a protected file with a password runs Argon2. The seed uses
// the cheapest cost, but a mutation of the header may raise it up to what
// the reader allows (hundreds of MiB, about a second): only a few of those.
constexpr int passwordAttempts = 300;
constexpr int costlyPasswordAttempts = 2;

// The Argon2 memory limit a protected file asks for (layout in ewd_cipher.h).
bool costlyToOpen(const QByteArray& bytes) {
    if (bytes.size() < 30)
        return false;
    const quint64 ops = qFromLittleEndian<quint64>(bytes.constData() + 14);
    const quint64 mem = qFromLittleEndian<quint64>(bytes.constData() + 22);
    return ops > 1 || mem > 1024 * 1024;
}

class Mutator {
public:
    explicit Mutator(quint32 seed) : m_rng(seed) {}

    QByteArray mutate(QByteArray bytes) {
        const int rounds = 1 + below(3);
        for (int i = 0; i < rounds; ++i)
            mutateOnce(bytes);
        return bytes;
    }

private:
    int below(int n) { return n <= 0 ? 0 : int(m_rng() % quint32(n)); }
    char randomByte() { return char(m_rng() & 0xFF); }

    void mutateOnce(QByteArray& b) {
        const int at = below(int(b.size()));
        switch (below(6)) {
        case 0: // flip one bit
            if (!b.isEmpty())
                b[at] = char(b[at] ^ (1 << below(8)));
            break;
        case 1: // cut the tail
            b.truncate(at);
            break;
        case 2: { // insert a few random bytes
            QByteArray extra;
            for (int n = 1 + below(8); n > 0; --n)
                extra.append(randomByte());
            b.insert(at, extra);
            break;
        }
        case 3: // overwrite a short span
            for (int i = at, end = qMin(int(b.size()), at + 1 + below(16)); i < end; ++i)
                b[i] = randomByte();
            break;
        case 4: { // a boundary value where sizes and counts live
            static constexpr char values[] = {'\0', '\x01', '\x7F', '\x80', '\xFF'};
            if (!b.isEmpty())
                b[at] = values[below(5)];
            break;
        }
        default: // drop a span
            b.remove(at, 1 + below(32));
            break;
        }
    }

    std::mt19937 m_rng;
};

} // namespace

int main(int argc, char** argv) {
    // Every write deflates a few entries, and zlib's quarter-megabyte state
    // sits right at glibc's trim threshold: the heap would grow and shrink
    // on each input, and on a virtual machine those page faults and TLB
    // flushes cost a hundred times the work itself.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(YZ_EWD_FUZZ_CORPUS);
    const QDir dir(folder);
    QList<QByteArray> seeds;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            seeds.append(f.readAll());
    }
    if (seeds.isEmpty()) {
        std::fprintf(stderr, "no seeds in %s\n", qPrintable(folder));
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    int inputs = 0;
    int documents = 0;
    int attemptsLeft = passwordAttempts;
    int costlyAttemptsLeft = costlyPasswordAttempts;
    const auto feed = [&](const QByteArray& input) {
        bool withPassword = true;
        if (EwdCodec::isProtected(input))
            withPassword = costlyToOpen(input) ? costlyAttemptsLeft-- > 0 : attemptsLeft-- > 0;
        if (yz::editor::fuzz::readEwd(reinterpret_cast<const uint8_t*>(input.constData()),
                                      size_t(input.size()), withPassword))
            ++documents;
        ++inputs;
    };
    for (const QByteArray& seed : seeds)
        feed(seed);
    // The empty seed, the small document and the protected one read as
    // documents; if they stop doing so the seeds are stale and the mutations
    // below no longer reach the decoder.
    if (documents < 3) {
        std::fprintf(stderr, "only %d seeds read as documents: regenerate them with make_ewd_seeds\n",
                     documents);
        return 1;
    }
    Mutator mutator(20261213);
    for (const QByteArray& seed : seeds)
        for (int i = 0; i < mutationsPerSeed; ++i)
            feed(mutator.mutate(seed));

    yz::editor::fuzz::EntryMutator entryMutator(1213);
    for (const QByteArray& seed : seeds) {
        const yz::editor::fuzz::EntryMutator::Entries entries = yz::editor::fuzz::EntryMutator::unpack(seed);
        for (int i = 0; !entries.isEmpty() && i < entryMutationsPerContainer; ++i)
            feed(entryMutator.mutate(entries));
    }

    std::printf("%d inputs from %lld seeds, %d read as documents, in %lld ms\n", inputs,
                qlonglong(seeds.size()), documents, qlonglong(timer.elapsed()));
    return 0;
}
