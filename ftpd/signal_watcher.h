#pragma once

#include <QObject>

class QSocketNotifier;

namespace yz::ftpd {

// Turns SIGTERM and SIGINT into a Qt signal on the event loop (the handler
// only writes a byte into a pipe, which is all a handler may safely do).
class SignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;
    bool isValid() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void stopRequested(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace yz::ftpd
