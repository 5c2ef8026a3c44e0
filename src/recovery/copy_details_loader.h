#pragma once

#include "copy_reader.h"

#include <QObject>
#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace yz::recovery {

// Reads copies on a thread of its own, so a folder of thousands of copies
// lists at once and the character counts fill in as the rows come into view.
// The latest request is served first: it is the row the author looks at.
class CopyDetailsLoader : public QObject {
    Q_OBJECT
public:
    struct Details {
        CopyText::Status status = CopyText::Status::Unreadable;
        qint64 characters = 0;
        QString reason;
    };

    explicit CopyDetailsLoader(QObject* parent = nullptr);
    ~CopyDetailsLoader() override;

    void request(const QString& path);
    // Forgets every request not yet served (the list was read anew).
    void clear();

Q_SIGNALS:
    // On the thread that owns the loader.
    void loaded(const QString& path, const yz::recovery::CopyDetailsLoader::Details& details);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    QStringList m_pending; // last is served first
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace yz::recovery

Q_DECLARE_METATYPE(yz::recovery::CopyDetailsLoader::Details)
