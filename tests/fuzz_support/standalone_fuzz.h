#pragma once

// Runs a libFuzzer target without libFuzzer: each seed as it is, then
// thousands of seeded mutations of it, then short random noise. The same
// inputs on every run and machine, so a fault it finds is found again. Used
// by the fuzz targets' ordinary test builds; a real fuzz build links
// libFuzzer's own main instead.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace yz::fuzz {

struct StandaloneRun {
    const char* name; // printed with the count of inputs
    std::vector<QByteArray> seeds;
    QByteArray interesting; // bytes the mutations like to insert
    QByteArray splice;      // a piece of the format inserted now and then
    uint32_t seed = 20260101u;
    int rounds = 2000;        // mutations per seed
    int backToSeedEvery = 50; // start again from the seed this often
    int noiseLengths = 64;    // random inputs of 0 .. this-1 bytes
};

using FuzzTarget = int (*)(const uint8_t*, size_t);

namespace detail {

// A small fixed-seed generator: the same mutations on every run and machine.
struct Lcg {
    uint32_t state;
    uint32_t next() { return state = state * 1664525u + 1013904223u; }
};

inline QByteArray mutate(QByteArray input, const StandaloneRun& run, Lcg& rng) {
    const int edits = 1 + int(rng.next() % 8);
    for (int e = 0; e < edits; ++e) {
        const uint32_t kind = rng.next() % 4;
        const qsizetype at = input.isEmpty() ? 0 : qsizetype(rng.next() % uint32_t(input.size() + 1));
        const char byte = (rng.next() % 2 && !run.interesting.isEmpty())
                              ? run.interesting.at(qsizetype(rng.next() % uint32_t(run.interesting.size())))
                              : char(rng.next());
        if (kind == 0 || input.isEmpty())
            input.insert(at, byte);
        else if (kind == 1 && at < input.size())
            input[at] = byte;
        else if (kind == 2 && at < input.size())
            input.remove(at, 1 + qsizetype(rng.next() % 4));
        else
            input.insert(at, run.splice);
    }
    return input;
}

inline void feed(FuzzTarget target, const QByteArray& input) {
    target(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
}

} // namespace detail

inline int runStandalone(const StandaloneRun& run, FuzzTarget target) {
    detail::Lcg rng{run.seed};
    int inputs = 0;
    for (const QByteArray& base : run.seeds) {
        detail::feed(target, base);
        ++inputs;
        QByteArray current = base;
        for (int i = 0; i < run.rounds; ++i) {
            current = (i % run.backToSeedEvery == 0) ? base : detail::mutate(current, run, rng);
            detail::feed(target, current);
            ++inputs;
        }
    }
    for (int length = 0; length < run.noiseLengths; ++length) {
        QByteArray noise;
        for (int i = 0; i < length; ++i)
            noise.append(char(rng.next() >> 24));
        detail::feed(target, noise);
        ++inputs;
    }
    std::printf("%s: %d inputs, no fault\n", run.name, inputs);
    return 0;
}

} // namespace yz::fuzz
