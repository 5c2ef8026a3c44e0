#pragma once

#include <QByteArray>
#include <QString>

namespace yz::ftpd {

// Remembers, for the running server only, the password that last passed the
// slow hash check, as a keyed fast hash under a random key that never leaves
// memory. A client that logs in again and again (every transfer of 砚舟 is a
// new login) then waits for the slow check only once. A wrong password never
// matches here and still takes the slow path, so guessing gains nothing.
class PasswordCache {
public:
    PasswordCache();

    // True when `password` is the one verified last against `storedHash`.
    bool knows(const QString& storedHash, const QString& password) const;
    void remember(const QString& storedHash, const QString& password);

private:
    QByteArray digest(const QString& storedHash, const QString& password) const;

    QByteArray m_key;
    QByteArray m_digest;
};

} // namespace yz::ftpd
