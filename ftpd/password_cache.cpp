#include "password_cache.h"

#include <sodium.h>

namespace yz::ftpd {

PasswordCache::PasswordCache() : m_key(crypto_generichash_KEYBYTES, Qt::Uninitialized) {
    if (sodium_init() < 0) {
        m_key.clear(); // no cache without a key: every login takes the slow path
        return;
    }
    randombytes_buf(m_key.data(), size_t(m_key.size()));
}

QByteArray PasswordCache::digest(const QString& storedHash, const QString& password) const {
    // The stored hash is part of the input, so a changed password setting
    // never matches an old entry.
    const QByteArray input = storedHash.toLatin1() + '\0' + password.toUtf8();
    QByteArray out(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char*>(input.constData()), size_t(input.size()),
                       reinterpret_cast<const unsigned char*>(m_key.constData()), size_t(m_key.size()));
    return out;
}

bool PasswordCache::knows(const QString& storedHash, const QString& password) const {
    if (m_key.isEmpty() || m_digest.isEmpty() || storedHash.isEmpty())
        return false;
    const QByteArray candidate = digest(storedHash, password);
    return sodium_memcmp(candidate.constData(), m_digest.constData(), size_t(m_digest.size())) == 0;
}

void PasswordCache::remember(const QString& storedHash, const QString& password) {
    if (!m_key.isEmpty())
        m_digest = digest(storedHash, password);
}

} // namespace yz::ftpd
