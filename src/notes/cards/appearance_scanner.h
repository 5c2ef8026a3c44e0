#pragma once

#include "name_matcher.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class QThread;

namespace yz::notes {

// Counts the names in the chapters that are not open, on a thread of its
// own, so a book of a thousand chapters never holds up typing. Results come
// back one chapter at a time through queued signals; a chapter whose file
// has not changed since it was last counted with the same names is not read
// again.
class AppearanceScanner : public QObject {
    Q_OBJECT
public:
    explicit AppearanceScanner(QObject* parent = nullptr);
    ~AppearanceScanner() override;

    // The words of one chapter file, counted by owner without any widget;
    // false when it cannot be read (damaged, or protected by a password).
    static bool countFile(const QString& path, const NameMatcher& matcher, int owners,
                          std::vector<int>* counts);

    // Stops any scan under way and starts one over `paths`. `generation`
    // names the set of names: counts of another generation are not reused.
    void start(const QStringList& paths, std::shared_ptr<const NameMatcher> matcher, int owners,
               quint64 generation);
    void cancel();
    bool isRunning() const;
    // Waits for the thread to finish (tests and benchmarks).
    void wait();

Q_SIGNALS:
    void counted(const QString& path, const std::vector<int>& counts);
    void progress(int done, int total);
    void finished(int unreadable);

private:
    struct Cached {
        qint64 size = -1;
        QDateTime modified;
        quint64 generation = 0;
        std::vector<int> counts;
    };
    void stop();
    void remember(const QString& path, qint64 size, const QDateTime& modified, quint64 generation,
                  const std::vector<int>& counts);

    QThread* m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QHash<QString, Cached> m_cache;
};

} // namespace yz::notes
