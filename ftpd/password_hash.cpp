/*
 * Wraps libsodium's string-form password hashing. make turns a password into a self-describing
 * hash string with the interactive cost limits, and verify checks a password against such a
 * string. Both first run the one-time library set-up and give an empty string or false when it
 * failed.
 */
#include "password_hash.h"

#include <QByteArray>
#include <sodium.h>

namespace yz::ftpd {

namespace {
bool ready() {
    // The function-local static runs sodium_init once, on first use, and keeps the result for
    // every later call.
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}
} // namespace

QString PasswordHash::make(const QString& password) {
    if (!ready())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool PasswordHash::verify(const QString& hash, const QString& password) {
    if (!ready() || hash.isEmpty())
        return false;
    const QByteArray stored = hash.toLatin1();
    // The stored text must fit within crypto_pwhash_STRBYTES including its terminating NUL, so
    // longer text is rejected before verification.
    if (stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

} // namespace yz::ftpd
