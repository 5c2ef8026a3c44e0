/*
 * Derives a document key with libsodium's Argon2id and keeps it in a Secret that zeroes its bytes
 * when destroyed. The password-only derive() draws a random salt and passes it to the salted
 * derive(). The salted one checks the salt length, wipes its UTF-8 copy of the password and
 * returns an invalid key on any failure.
 */
#include "editor/ewd/ewd_key.h"

#include <array>
#include <sodium.h>

namespace yz::editor {

struct EwdKey::Secret {
    std::array<unsigned char, crypto_secretstream_xchacha20poly1305_KEYBYTES> key{};
    // Runs when the last EwdKey sharing this Secret goes away.
    ~Secret() { sodium_memzero(key.data(), key.size()); }
};

EwdKey::Cost EwdKey::defaultCost() {
    return Cost{crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

EwdKey EwdKey::derive(const QString& password, Cost cost) {
    // sodium_init() may be called again and again; only a negative result means libsodium is
    // unusable.
    if (sodium_init() < 0)
        return EwdKey();
    QByteArray salt(crypto_pwhash_SALTBYTES, '\0');
    randombytes_buf(salt.data(), size_t(salt.size()));
    return derive(password, salt, cost);
}

EwdKey EwdKey::derive(const QString& password, const QByteArray& salt, Cost cost) {
    if (sodium_init() < 0 || salt.size() != crypto_pwhash_SALTBYTES)
        return EwdKey();
    auto secret = std::make_shared<Secret>();
    QByteArray utf8 = password.toUtf8();
    const int rc =
        crypto_pwhash(secret->key.data(), secret->key.size(), utf8.constData(), quint64(utf8.size()),
                      reinterpret_cast<const unsigned char*>(salt.constData()), cost.opsLimit,
                      size_t(cost.memLimit), crypto_pwhash_ALG_ARGON2ID13);
    // Wiped before rc is checked, so the password copy is cleared on failure as well.
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0)
        return EwdKey();
    EwdKey key;
    key.m_secret = std::move(secret);
    key.m_salt = salt;
    key.m_cost = cost;
    return key;
}

const unsigned char* EwdKey::bytes() const {
    return m_secret ? m_secret->key.data() : nullptr;
}

} // namespace yz::editor
