#include "password_checks.h"

#include "login_guard.h"
#include "password_cache.h"
#include "password_hash.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace yz::ftpd {

PasswordChecks::PasswordChecks(LoginGuard& guard, PasswordCache& cache, QObject* parent)
    : QObject(parent), m_guard(guard), m_cache(cache) {
    m_clock.start();
}

PasswordChecks::~PasswordChecks() {
    // A hash still running finishes on its own; its watcher goes with us,
    // so nothing is delivered.
}

quint64 PasswordChecks::submit(const QString& address, bool accountMatches, const QString& storedHash,
                               const QString& password, Answer answer) {
    Request request;
    request.ticket = m_nextTicket++;
    request.address = address;
    request.accountMatches = accountMatches;
    request.hash = storedHash;
    request.password = password;
    request.answer = std::move(answer);
    m_waiting.append(std::move(request));
    const quint64 ticket = m_waiting.constLast().ticket;
    // Never from inside submit: the caller finishes its own bookkeeping first.
    QMetaObject::invokeMethod(this, &PasswordChecks::schedule, Qt::QueuedConnection);
    return ticket;
}

void PasswordChecks::countFailure(Request& request, const QString& why) {
    if (request.failureCounted)
        return;
    request.failureCounted = true;
    m_guard.failed(request.address);
    Q_EMIT logLine(QStringLiteral("%1 登录失败（%2）").arg(request.address, why));
}

void PasswordChecks::abandon(quint64 ticket) {
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting[i].ticket == ticket) {
            Request request = m_waiting.takeAt(i);
            countFailure(request, QStringLiteral("客户端未等密码检查就断开"));
            return;
        }
    }
    const auto found = m_underWay.find(ticket);
    if (found == m_underWay.end())
        return;
    found->abandoned = true;
    found->answer = nullptr;
    // A wrong password was counted when its check ended; a right one, or
    // one still being checked, counts now: the client did not wait.
    countFailure(*found, QStringLiteral("客户端未等答复就断开"));
}

qsizetype PasswordChecks::nextIndex(bool slotFree) const {
    qsizetype best = -1;
    bool bestKnown = false;
    qint64 bestTurn = 0;
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        const Request& request = m_waiting[i];
        if (m_busy.contains(request.address))
            continue;
        // Without a free slot only a password the cache recognises may go:
        // it needs no hash.
        if (!slotFree && !(request.accountMatches && m_cache.knows(request.hash, request.password)))
            continue;
        const bool known = m_guard.isKnown(request.address);
        const qint64 turn = m_lastTurn.value(request.address, -1);
        if (best < 0 || (known && !bestKnown) || (known == bestKnown && turn < bestTurn)) {
            best = i;
            bestKnown = known;
            bestTurn = turn;
        }
    }
    return best;
}

void PasswordChecks::schedule() {
    for (;;) {
        const qsizetype index = nextIndex(m_running < MaxRunning);
        if (index < 0)
            return;
        Request request = m_waiting.takeAt(index);
        const bool knownRight = request.accountMatches && m_cache.knows(request.hash, request.password);
        start(std::move(request), knownRight);
    }
}

void PasswordChecks::start(Request request, bool knownRight) {
    const quint64 ticket = request.ticket;
    m_busy.insert(request.address, ticket);
    m_lastTurn.insert(request.address, m_clock.elapsed());
    const bool accountMatches = request.accountMatches;
    const QString hash = request.hash;
    const QString password = request.password;
    m_underWay.insert(ticket, std::move(request));
    if (knownRight) {
        QMetaObject::invokeMethod(
            this, [this, ticket] { checked(ticket, true); }, Qt::QueuedConnection);
        return;
    }
    ++m_running;
    // The hash is slow on purpose; it runs beside the event loop so other
    // sessions keep moving. A wrong account is checked too, so the time
    // taken does not tell which part was wrong.
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, ticket] {
        watcher->deleteLater();
        --m_running;
        checked(ticket, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([accountMatches, hash, password] {
        const bool right = PasswordHash::verify(hash, password);
        return accountMatches && right;
    }));
}

void PasswordChecks::checked(quint64 ticket, bool right) {
    const auto found = m_underWay.find(ticket);
    if (found == m_underWay.end()) {
        schedule();
        return;
    }
    // The wait is decided before this answer counts, and is the same for a
    // right and a wrong password once the address has missed.
    const int delay = m_guard.answerDelayMs(found->address, right);
    if (right && !found->abandoned)
        m_cache.remember(found->hash, found->password);
    if (!right && !found->abandoned) {
        found->failureCounted = true;
        m_guard.failed(found->address);
    }
    QTimer::singleShot(delay, this, [this, ticket, right] { answered(ticket, right); });
    // The slot is free for the next hash while this answer waits.
    schedule();
}

void PasswordChecks::answered(quint64 ticket, bool right) {
    Request request = m_underWay.take(ticket);
    m_busy.remove(request.address);
    if (!request.abandoned && request.answer) {
        if (right)
            m_guard.succeeded(request.address);
        request.answer(right);
    }
    schedule();
}

} // namespace yz::ftpd
