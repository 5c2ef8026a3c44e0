/*
 * Serves copy reads on one worker thread started by the constructor. Paths wait in m_pending under
 * m_mutex, and the worker takes the newest, reads it with CopyReader, then posts loaded back to
 * the loader's own thread through a queued call. The destructor sets m_stop, empties the queue,
 * wakes the worker and joins it.
 */
#include "copy_details_loader.h"

namespace yz::recovery {

CopyDetailsLoader::CopyDetailsLoader(QObject* parent) : QObject(parent) {
    // Registered so Details can travel through the queued delivery.
    qRegisterMetaType<Details>();
    m_thread = std::thread([this] { run(); });
}

CopyDetailsLoader::~CopyDetailsLoader() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        // Emptying the queue lets the worker stop after the read it is doing; join then waits for
        // that read.
        m_pending.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void CopyDetailsLoader::request(const QString& path) {
    {
        const std::lock_guard lock(m_mutex);
        // A repeated request is moved to the back, to be served next, instead of being queued
        // twice.
        m_pending.removeOne(path);
        m_pending.append(path);
    }
    m_wake.notify_one();
}

void CopyDetailsLoader::clear() {
    const std::lock_guard lock(m_mutex);
    m_pending.clear();
}

void CopyDetailsLoader::run() {
    for (;;) {
        QString path;
        {
            std::unique_lock lock(m_mutex);
            // The predicate guards against spurious wakeups and lets stop win over pending work.
            m_wake.wait(lock, [this] { return m_stop || !m_pending.isEmpty(); });
            if (m_stop)
                return;
            path = m_pending.takeLast();
        }
        const CopyText copy = CopyReader::read(path);
        Details details{copy.status, copy.characters, copy.reason};
        // Delivered queued: the receivers live on the GUI thread.
        QMetaObject::invokeMethod(
            this, [this, path, details] { Q_EMIT loaded(path, details); }, Qt::QueuedConnection);
    }
}

} // namespace yz::recovery
