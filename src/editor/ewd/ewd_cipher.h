#pragma once

#include "editor/ewd/ewd_key.h"

#include <QByteArray>
#include <QString>

namespace yz::editor {

// Whole-file protection of a .ewd container. Layout, little-endian:
//   magic "YZEWDENC" | u8 header version | u8 algorithm | u32 chunk size |
//   u64 Argon2id opslimit | u64 memlimit | salt | secretstream header
// followed by secretstream chunks: first an empty check chunk that carries
// the plain header as additional data (it tells a wrong password from a
// damaged file, and binds the header), then the container in chunks of
// `chunk size`, the last one tagged FINAL. The password is never stored.
class EwdCipher {
public:
    enum class Status { Ok, NeedsPassword, WrongPassword, Damaged, TooNew, OutOfMemory };

    struct Decrypted {
        Status status = Status::Damaged;
        QByteArray plain;
    };

    static bool isEncrypted(const QByteArray& bytes);
    // Empty on failure (an invalid key, libsodium unusable).
    static QByteArray encrypt(const QByteArray& plain, const EwdKey& key);
    static QByteArray encrypt(const QByteArray& plain, const QString& password,
                              EwdKey::Cost cost = EwdKey::defaultCost());
    static Decrypted decrypt(const QByteArray& bytes, const QString& password);
};

} // namespace yz::editor
