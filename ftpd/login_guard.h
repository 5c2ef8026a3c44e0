#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

namespace yz::ftpd {

// Remembers wrong passwords per client address, so guessing gets slower with
// every miss, also across new connections. A right password forgives; misses
// older than a quarter of an hour are forgotten. It also remembers the
// addresses that logged in, whose connections then go ahead of strangers'.
class LoginGuard {
public:
    explicit LoginGuard(int baseDelayMs) : m_baseDelayMs(baseDelayMs) {}

    // Counts a wrong (or abandoned) password and returns how long its
    // answer waits.
    int failed(const QString& address);
    void succeeded(const QString& address);

    // Misses not yet forgotten.
    int misses(const QString& address);
    // How long the answer to a password waits. An address with misses waits
    // as long for a right password as for a wrong one, so neither the time
    // nor the silence before the answer tells which it was.
    int answerDelayMs(const QString& address, bool right);
    // The address logged in before (while this server runs).
    bool isKnown(const QString& address) const { return m_known.contains(address); }

    // A session is closed after this many wrong passwords.
    static constexpr int MissesPerSession = 3;

private:
    struct Record {
        int misses = 0;
        QElapsedTimer since;
    };
    void forgetOld();
    int delayAfter(int misses) const;

    int m_baseDelayMs;
    QHash<QString, Record> m_records;
    QHash<QString, qint64> m_known; // address → when it last logged in (a counter, for forgetting the oldest)
    qint64 m_loginCounter = 0;
};

} // namespace yz::ftpd
