#pragma once

#include "skin_sources.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <thread>

namespace yz::appearance {

// Fetches the five skins one after the other on a worker thread and reports
// on the thread that started it. Only bytes that decode as a picture count as
// fetched; anything else (an error status, a page of HTML, a cut-off or
// oversized body, a stalled server) leaves that skin empty with the reason.
class SkinPackDownload : public QObject {
    Q_OBJECT
public:
    explicit SkinPackDownload(SkinSources sources, QObject* parent = nullptr);
    // Cancels a running download and waits for the worker, which notices
    // within about a second.
    ~SkinPackDownload() override;

    void start();
    void cancel();
    bool isRunning() const { return m_running; }
    bool wasCancelled() const { return m_cancel.load(); }

    // After finished(): one entry per skin, empty when it was not fetched.
    const QList<QByteArray>& pictures() const { return m_pictures; }
    const QStringList& errors() const { return m_errors; }

Q_SIGNALS:
    void fetching(int index);
    void received(int index, qint64 bytes, qint64 total);
    // One skin is done: its picture (empty when it failed).
    void fetched(int index, const QByteArray& picture);
    void finished();

private:
    void run();
    void join();

    SkinSources m_sources;
    std::atomic_bool m_cancel{false};
    bool m_running = false;
    std::thread m_worker;
    QList<QByteArray> m_pictures;
    QStringList m_errors;
};

} // namespace yz::appearance
