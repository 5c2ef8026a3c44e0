/*
 * Counts wrong passwords per address, with the time of the latest miss; every lookup first drops
 * records older than fifteen minutes. Delays double with each miss up to a cap. Addresses that
 * logged in are stamped with a running counter, and only the newest sixteen are kept.
 */
#include "login_guard.h"

namespace yz::ftpd {

namespace {
constexpr qint64 ForgetAfterMs = 15 * 60 * 1000;
constexpr int MaxDoublings = 5; // the wait stops growing at 32 times the base
// Addresses kept as known: a handful of the author's own machines; the
// oldest is forgotten first.
constexpr int MaxKnown = 16;
} // namespace

void LoginGuard::forgetOld() {
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (it->since.hasExpired(ForgetAfterMs))
            it = m_records.erase(it);
        else
            ++it;
    }
}

// With a base of 500 ms: 1 miss gives 500, 2 gives 1000, 6 or more give 16000 (32 times).
int LoginGuard::delayAfter(int misses) const {
    const int doublings = qBound(0, misses - 1, MaxDoublings);
    return m_baseDelayMs * (1 << doublings);
}

int LoginGuard::misses(const QString& address) {
    forgetOld();
    const auto found = m_records.constFind(address);
    return found == m_records.constEnd() ? 0 : found->misses;
}

// A right password with no misses answers at once; otherwise it waits as if this answer were one
// more miss.
int LoginGuard::answerDelayMs(const QString& address, bool right) {
    const int before = misses(address);
    if (right && before == 0)
        return 0;
    return delayAfter(before + 1);
}

int LoginGuard::failed(const QString& address) {
    forgetOld();
    Record& record = m_records[address];
    ++record.misses;
    record.since.start();
    return delayAfter(record.misses);
}

void LoginGuard::succeeded(const QString& address) {
    m_records.remove(address);
    // The counter gives each login a unique, rising stamp, so the scan below finds the least
    // recent address.
    m_known.insert(address, ++m_loginCounter);
    if (m_known.size() > MaxKnown) {
        auto oldest = m_known.begin();
        for (auto it = m_known.begin(); it != m_known.end(); ++it) {
            if (it.value() < oldest.value())
                oldest = it;
        }
        m_known.erase(oldest);
    }
}

} // namespace yz::ftpd
