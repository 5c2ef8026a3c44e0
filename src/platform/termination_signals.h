#pragma once

#include <QObject>

class QSocketNotifier;

namespace yz {

// SIGTERM, SIGHUP and SIGINT (the desktop logging out or shutting down, a
// terminal closed, Ctrl+C) as a Qt signal on the main thread, so a program
// can end in order: the editor as when its window closes (the text saved,
// the history written, the typing journal let go), the server program with
// its transfers stopped. The handler only writes a byte to a pipe; all
// the work happens in the event loop. After the first, the signal's default
// action is back, so a second one ends the program at once.
//
// One per process: a signal handler can reach nothing but static storage.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void requested(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace yz
