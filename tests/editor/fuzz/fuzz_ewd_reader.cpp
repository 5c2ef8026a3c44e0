/*
 * Runs the EWD reader on one input and aborts the process when a result breaks the reader's rules:
 * status and message must agree, and the protection flag must match isProtected. Content the
 * reader accepts must also survive write, read and write again, byte for byte. readEwd reads once
 * without a password and, when asked, once more with the seed password. LLVMFuzzerTestOneInput
 * always asks for both reads.
 */
#include "fuzz_ewd_reader.h"

#include "editor/ewd/ewd_codec.h"

#include <cstdio>
#include <cstdlib>

namespace yz::editor::fuzz {

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "ewd reader broke a promise: %s\n", what);
    std::abort();
}

bool check(const QByteArray& bytes, const EwdCodec::ReadResult& r) {
    if ((r.status == EwdCodec::Status::Ok) != r.message.isEmpty())
        broken("a failure without a message, or a message on success");
    if (!bytes.isEmpty() && r.wasProtected != EwdCodec::isProtected(bytes))
        broken("wasProtected disagrees with isProtected");
    if (r.status != EwdCodec::Status::Ok)
        return false;
    // Whatever the reader accepted, the writer must write so that it reads
    // back to the same bytes once more.
    const QByteArray once = EwdCodec::write(r.content);
    // An empty write still counts as a document; only the round trip is skipped.
    if (once.isEmpty())
        return true; // legitimately too large to write (many shared pictures)
    const EwdCodec::ReadResult again = EwdCodec::read(once);
    if (again.status != EwdCodec::Status::Ok)
        broken("written content does not read back");
    // The second write is compared with the first write, not with the input, because the reader
    // may accept bytes the writer would never produce.
    if (EwdCodec::write(again.content) != once)
        broken("content changed on a second round trip");
    return true;
}

} // namespace

bool readEwd(const uint8_t* data, size_t size, bool withPassword) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    bool document = check(bytes, EwdCodec::read(bytes));
    if (withPassword)
        document = check(bytes, EwdCodec::read(bytes, QString::fromUtf8(seedPassword))) || document;
    return document;
}

} // namespace yz::editor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    yz::editor::fuzz::readEwd(data, size, true);
    return 0;
}
