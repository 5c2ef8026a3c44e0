/*
 * Caches the local date and reads it again once the cached value is a second old.
 */
#include "clock.h"

namespace yz {

QDate Clock::today() const {
    if (!m_todayRead.isValid() || m_todayRead.elapsed() >= 1000) {
        m_today = now().date();
        m_todayRead.start();
    }
    return m_today;
}

} // namespace yz
