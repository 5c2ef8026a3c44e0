/*
 * Wraps file bytes in a password-protected container: a plain header (signature, version,
 * algorithm, chunk size, Argon2id cost, salt and stream header), then an authenticated check
 * chunk, then the data as XChaCha20-Poly1305 secretstream chunks. encrypt writes the header from
 * the key's cost and salt, pushes an empty check message bound to the header, and then pushes the
 * data in 64 KiB chunks, the last tagged FINAL. decrypt checks the header before any key
 * derivation, uses the check chunk to tell a wrong password from damage, and accepts the data only
 * if a FINAL chunk ends exactly at the end of the input.
 */
#include "editor/ewd/ewd_cipher.h"

#include <QtEndian>
#include <sodium.h>

namespace yz::editor {

namespace {

constexpr char magic[] = "YZEWDENC";
constexpr qsizetype magicSize = 8;
constexpr quint8 headerVersion = 1;
constexpr quint8 algorithmArgon2idXChaCha = 1;
// The chunk size written by encrypt; readers accept any stored size between the two bounds below.
constexpr quint32 writtenChunkSize = 64 * 1024;
constexpr quint32 minChunkSize = 4 * 1024;
constexpr quint32 maxChunkSize = 4 * 1024 * 1024;
// A file chooses its own KDF cost; anything beyond "moderate" would let a
// crafted file make us burn seconds and hundreds of MiB before we can say no.
constexpr quint64 maxOpsLimit = crypto_pwhash_argon2id_OPSLIMIT_MODERATE;
constexpr quint64 maxMemLimit = crypto_pwhash_argon2id_MEMLIMIT_MODERATE;

// Field offsets: version at 8, algorithm at 9, chunk size at 10 (4 bytes), ops at 14 (8), memory
// at 22 (8), salt at 30, then the stream header. All integers are little-endian.
constexpr qsizetype offVersion = magicSize;
constexpr qsizetype offAlgorithm = offVersion + 1;
constexpr qsizetype offChunkSize = offAlgorithm + 1;
constexpr qsizetype offOps = offChunkSize + 4;
constexpr qsizetype offMem = offOps + 8;
constexpr qsizetype offSalt = offMem + 8;
constexpr qsizetype offStreamHeader = offSalt + crypto_pwhash_SALTBYTES;
constexpr qsizetype headerSize = offStreamHeader + crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr qsizetype aBytes = crypto_secretstream_xchacha20poly1305_ABYTES;

const unsigned char* bytesAt(const QByteArray& b, qsizetype offset) {
    return reinterpret_cast<const unsigned char*>(b.constData()) + offset;
}

unsigned char* bytesAt(QByteArray& b, qsizetype offset) {
    return reinterpret_cast<unsigned char*>(b.data()) + offset;
}

bool sodiumReady() {
    return sodium_init() >= 0; // thread-safe; 1 means it already ran
}

struct Header {
    quint8 version;
    quint8 algorithm;
    quint32 chunkSize;
    quint64 ops;
    quint64 mem;
};

// Reads fixed offsets without bounds checks, so callers must first know the input holds a whole
// header, which checkHeader confirms.
Header parseHeader(const QByteArray& bytes) {
    return Header{quint8(bytes[offVersion]), quint8(bytes[offAlgorithm]),
                  qFromLittleEndian<quint32>(bytes.constData() + offChunkSize),
                  qFromLittleEndian<quint64>(bytes.constData() + offOps),
                  qFromLittleEndian<quint64>(bytes.constData() + offMem)};
}

// The version is checked before the full length, so a newer file whose header has a different
// layout reports TooNew and not Damaged.
EwdCipher::Status checkHeader(const QByteArray& bytes) {
    if (bytes.size() <= offVersion)
        return EwdCipher::Status::Damaged;
    if (quint8(bytes[offVersion]) > headerVersion)
        return EwdCipher::Status::TooNew;
    // Header, check chunk and at least one (final) data chunk.
    if (bytes.size() < headerSize + 2 * aBytes)
        return EwdCipher::Status::Damaged;
    const Header h = parseHeader(bytes);
    const bool sane = h.version == headerVersion && h.algorithm == algorithmArgon2idXChaCha &&
                      h.chunkSize >= minChunkSize && h.chunkSize <= maxChunkSize &&
                      h.ops >= crypto_pwhash_argon2id_OPSLIMIT_MIN && h.ops <= maxOpsLimit &&
                      h.mem >= crypto_pwhash_argon2id_MEMLIMIT_MIN && h.mem <= maxMemLimit;
    return sane ? EwdCipher::Status::Ok : EwdCipher::Status::Damaged;
}

} // namespace

bool EwdCipher::isEncrypted(const QByteArray& bytes) {
    return bytes.startsWith(QByteArrayView(magic, magicSize));
}

QByteArray EwdCipher::encrypt(const QByteArray& plain, const QString& password, EwdKey::Cost cost) {
    return encrypt(plain, EwdKey::derive(password, cost));
}

// The cost is checked against the same limits checkHeader applies, and any failure returns an
// empty array.
QByteArray EwdCipher::encrypt(const QByteArray& plain, const EwdKey& key) {
    // Never write a file whose cost our own reader would refuse.
    const EwdKey::Cost cost = key.cost();
    if (!key.isValid() || !sodiumReady() || cost.opsLimit < crypto_pwhash_argon2id_OPSLIMIT_MIN ||
        cost.opsLimit > maxOpsLimit || cost.memLimit < crypto_pwhash_argon2id_MEMLIMIT_MIN ||
        cost.memLimit > maxMemLimit)
        return {};
    QByteArray out(headerSize, '\0');
    memcpy(out.data(), magic, magicSize);
    out[offVersion] = char(headerVersion);
    out[offAlgorithm] = char(algorithmArgon2idXChaCha);
    qToLittleEndian<quint32>(writtenChunkSize, out.data() + offChunkSize);
    qToLittleEndian<quint64>(cost.opsLimit, out.data() + offOps);
    qToLittleEndian<quint64>(cost.memLimit, out.data() + offMem);
    memcpy(out.data() + offSalt, key.salt().constData(), crypto_pwhash_SALTBYTES);
    crypto_secretstream_xchacha20poly1305_state state;
    crypto_secretstream_xchacha20poly1305_init_push(&state, bytesAt(out, offStreamHeader), key.bytes());

    // 100000 bytes give (100000 + 65535) / 65536 = 2 chunks of 65536 and 34464 bytes; empty input
    // still gives one empty FINAL chunk.
    const qsizetype chunks = qMax<qsizetype>(1, (plain.size() + writtenChunkSize - 1) / writtenChunkSize);
    out.reserve(headerSize + aBytes + plain.size() + chunks * aBytes);
    // A copy of the finished header, taken before out grows, is authenticated as additional data
    // of the check chunk.
    const QByteArray plainHeader = out.left(headerSize);
    qsizetype at = out.size();
    out.resize(at + aBytes);
    crypto_secretstream_xchacha20poly1305_push(&state, bytesAt(out, at), nullptr, nullptr, 0,
                                               bytesAt(plainHeader, 0), quint64(headerSize),
                                               crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    for (qsizetype i = 0; i < chunks; ++i) {
        const qsizetype from = i * writtenChunkSize;
        const qsizetype length = qMin<qsizetype>(writtenChunkSize, plain.size() - from);
        const bool last = i == chunks - 1;
        at = out.size();
        out.resize(at + length + aBytes);
        crypto_secretstream_xchacha20poly1305_push(&state, bytesAt(out, at), nullptr, bytesAt(plain, from),
                                                   quint64(length), nullptr, 0,
                                                   last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                                        : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    }
    // The stream state holds key material and is wiped before returning.
    sodium_memzero(&state, sizeof state);
    return out;
}

// Input without the signature returns the default result unchanged. An empty password gets
// NeedsPassword only once the header is known to be valid.
EwdCipher::Decrypted EwdCipher::decrypt(const QByteArray& bytes, const QString& password) {
    Decrypted result;
    if (!isEncrypted(bytes))
        return result;
    result.status = checkHeader(bytes);
    if (result.status != Status::Ok)
        return result;
    if (password.isEmpty()) {
        result.status = Status::NeedsPassword;
        return result;
    }
    if (!sodiumReady()) {
        result.status = Status::OutOfMemory;
        return result;
    }
    const Header h = parseHeader(bytes);
    const EwdKey key =
        EwdKey::derive(password, bytes.mid(offSalt, crypto_pwhash_SALTBYTES), EwdKey::Cost{h.ops, h.mem});
    if (!key.isValid()) {
        result.status = Status::OutOfMemory;
        return result;
    }
    crypto_secretstream_xchacha20poly1305_state state;
    const int init =
        crypto_secretstream_xchacha20poly1305_init_pull(&state, bytesAt(bytes, offStreamHeader), key.bytes());
    unsigned char tag = 0;
    // The whole header is the check chunk's additional data, so an altered header also fails here
    // and reports WrongPassword.
    if (init != 0 ||
        crypto_secretstream_xchacha20poly1305_pull(&state, nullptr, nullptr, &tag, bytesAt(bytes, headerSize),
                                                   aBytes, bytesAt(bytes, 0), quint64(headerSize)) != 0 ||
        tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE) {
        sodium_memzero(&state, sizeof state);
        result.status = Status::WrongPassword;
        return result;
    }

    // From here the key is known good: any failure is damage or truncation.
    result.status = Status::Damaged;
    QByteArray plain;
    // Sized for all the ciphertext after the check chunk; the plaintext is aBytes shorter per
    // chunk and is truncated to outAt on success.
    plain.resize(bytes.size() - headerSize - aBytes);
    qsizetype in = headerSize + aBytes;
    qsizetype outAt = 0;
    bool final = false;
    while (in < bytes.size() && !final) {
        // Each stored chunk is chunkSize plus aBytes long, except the last, which takes what
        // remains.
        const qsizetype length = qMin<qsizetype>(qsizetype(h.chunkSize) + aBytes, bytes.size() - in);
        // Fewer than aBytes left cannot hold even an empty chunk.
        if (length < aBytes)
            break;
        unsigned long long produced = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(&state, bytesAt(plain, outAt), &produced, &tag,
                                                       bytesAt(bytes, in), quint64(length), nullptr, 0) != 0)
            break;
        // Tags other than FINAL and MESSAGE are rejected as damage.
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL)
            final = true;
        else if (tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE)
            break;
        in += length;
        outAt += qsizetype(produced);
    }
    sodium_memzero(&state, sizeof state);
    // A FINAL tag exactly at the end: nothing cut off, nothing appended.
    if (final && in == bytes.size()) {
        plain.truncate(outAt);
        result.plain = plain;
        result.status = Status::Ok;
    } else {
        // The partial plaintext is wiped before the failure is returned.
        sodium_memzero(plain.data(), size_t(plain.size()));
    }
    return result;
}

} // namespace yz::editor
