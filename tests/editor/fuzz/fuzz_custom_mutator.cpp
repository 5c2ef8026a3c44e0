// libFuzzer only: half of the mutations change the JSON inside a container
// and pack it again with valid CRCs, so the fuzzer reaches the decoder that
// byte-level changes to a ZIP never get past.

#include "entry_mutator.h"

#include <cstring>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    using yz::editor::fuzz::EntryMutator;
    if (seed % 2 == 0) {
        const QByteArray input =
            QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
        const EntryMutator::Entries entries = EntryMutator::unpack(input);
        if (!entries.isEmpty()) {
            EntryMutator mutator(seed);
            const QByteArray out = mutator.mutate(entries);
            if (!out.isEmpty() && size_t(out.size()) <= maxSize) {
                std::memcpy(data, out.constData(), size_t(out.size()));
                return size_t(out.size());
            }
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
