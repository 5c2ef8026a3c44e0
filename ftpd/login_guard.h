#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

namespace yz::ftpd {

// Remembers wrong passwords per client address, so guessing gets slower with
// every miss, also across new connections. A right password forgives; misses
// older than a quarter of an hour are forgotten.
class LoginGuard {
public:
    explicit LoginGuard(int baseDelayMs) : m_baseDelayMs(baseDelayMs) {}

    // Counts a wrong password and returns how long to wait before answering.
    int failed(const QString& address);
    void succeeded(const QString& address);

    // A session is closed after this many wrong passwords.
    static constexpr int MissesPerSession = 3;

private:
    struct Record {
        int misses = 0;
        QElapsedTimer since;
    };
    void forgetOld();

    int m_baseDelayMs;
    QHash<QString, Record> m_records;
};

} // namespace yz::ftpd
