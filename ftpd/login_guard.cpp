#include "login_guard.h"

namespace yz::ftpd {

namespace {
constexpr qint64 ForgetAfterMs = 15 * 60 * 1000;
constexpr int MaxDoublings = 5; // the wait stops growing at 32 times the base
} // namespace

void LoginGuard::forgetOld() {
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (it->since.hasExpired(ForgetAfterMs))
            it = m_records.erase(it);
        else
            ++it;
    }
}

int LoginGuard::failed(const QString& address) {
    forgetOld();
    Record& record = m_records[address];
    ++record.misses;
    record.since.start();
    const int doublings = qMin(record.misses - 1, MaxDoublings);
    return m_baseDelayMs * (1 << doublings);
}

void LoginGuard::succeeded(const QString& address) {
    m_records.remove(address);
}

} // namespace yz::ftpd
