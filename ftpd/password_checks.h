#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace yz::ftpd {

class LoginGuard;
class PasswordCache;

// Every password a client sends waits here for its check and its answer.
// The slow hash (64 MB, tens of milliseconds of a core) runs for at most one
// password at a time; each client address has one password under way at a
// time, from its check until its answer has waited out the address's
// failure delay, and addresses that logged in before go first, the others
// by turns. A client that leaves before its answer takes its check with it
// (dropped while waiting, its result thrown away while running), and that
// counts as a failure for its address: hanging up is no way round the wait.
class PasswordChecks : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(bool right)>;

    PasswordChecks(LoginGuard& guard, PasswordCache& cache, QObject* parent = nullptr);
    ~PasswordChecks() override;

    // Queues the check of one password; `answer` is called from the event
    // loop, never from here, when the answer may be given. The ticket
    // identifies the request for abandon().
    quint64 submit(const QString& address, bool accountMatches, const QString& storedHash,
                   const QString& password, Answer answer);
    // The client is gone; its answer will never be called.
    void abandon(quint64 ticket);

    // For tests and the log: passwords waiting for a check, and slow checks running.
    int waiting() const { return int(m_waiting.size()); }
    int running() const { return m_running; }

    // Slow checks that may run at once.
    static constexpr int MaxRunning = 1;

Q_SIGNALS:
    void logLine(const QString& line);

private:
    struct Request {
        quint64 ticket = 0;
        QString address;
        bool accountMatches = false;
        QString hash;
        QString password;
        Answer answer;
        bool abandoned = false;
        bool failureCounted = false;
    };
    void schedule();
    // The request to take next: the first of a known address, else of the
    // address whose last turn is longest ago; -1 when none may go.
    qsizetype nextIndex(bool slotFree) const;
    void start(Request request, bool knownRight);
    void checked(quint64 ticket, bool right);
    void answered(quint64 ticket, bool right);
    void countFailure(Request& request, const QString& why);

    LoginGuard& m_guard;
    PasswordCache& m_cache;
    QList<Request> m_waiting;
    QHash<quint64, Request> m_underWay; // checked or waiting out the answer delay
    QHash<QString, quint64> m_busy;     // address → its request under way
    QHash<QString, qint64> m_lastTurn;  // address → when its last request went
    QElapsedTimer m_clock;
    quint64 m_nextTicket = 1;
    int m_running = 0;
};

} // namespace yz::ftpd
