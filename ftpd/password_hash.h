#pragma once

#include <QString>

namespace yz::ftpd {

// Server passwords are kept only as libsodium password hashes (Argon2id,
// crypto_pwhash_str), never in the clear.
class PasswordHash {
public:
    // Empty when hashing failed (out of memory).
    static QString make(const QString& password);
    // Slow on purpose (tens of milliseconds and 64 MB): call it off the GUI thread.
    static bool verify(const QString& hash, const QString& password);
};

} // namespace yz::ftpd
