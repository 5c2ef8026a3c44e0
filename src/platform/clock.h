#pragma once

#include <QDateTime>
#include <QElapsedTimer>

namespace yz {

// The local date and time, behind a seam so tests can stop the clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    // The local date, for figures kept per day. It is asked on every key,
    // and each reading of the local time checks the time zone file on disk:
    // the date is read at most once a second, so it turns over within a
    // second of midnight.
    virtual QDate today() const;

private:
    mutable QDate m_today;
    mutable QElapsedTimer m_todayRead;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    QDate today() const override { return m_at.date(); }
    void set(QDateTime at) { m_at = std::move(at); }

private:
    QDateTime m_at;
};

} // namespace yz
