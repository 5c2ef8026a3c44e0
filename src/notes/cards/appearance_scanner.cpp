/*
 * Counts, for each owner index, how many name matches each chapter file contains, on a worker
 * thread, and caches the results by path. start() first emits cached counts for files whose size,
 * modification time and generation are unchanged, then reads the rest in a QThread. Each file's
 * result returns to this object's thread through a queued call, which stores it in the cache and
 * emits counted() and progress(); a final queued call emits finished() with the number of
 * unreadable files. A shared atomic flag cancels a run: the worker checks it between files, and
 * each queued call checks it before emitting.
 */
#include "appearance_scanner.h"

#include "publish/chapter_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace yz::notes {

AppearanceScanner::AppearanceScanner(QObject* parent) : QObject(parent) {
    // Registered so the vector can be carried by queued connections to counted().
    qRegisterMetaType<std::vector<int>>("std::vector<int>");
}

AppearanceScanner::~AppearanceScanner() {
    stop();
}

bool AppearanceScanner::countFile(const QString& path, const NameMatcher& matcher, int owners,
                                  std::vector<int>* counts) {
    // The counts are sized and zeroed first, so an unreadable file still reports `owners` zeros.
    counts->assign(size_t(owners), 0);
    const publish::ChapterFile::Read read = publish::ChapterFile::read(path);
    if (read.status != publish::ChapterFile::Status::Ok)
        return false;
    QList<NameMatcher::Match> found;
    for (const QString& text : publish::ChapterFile::texts(read.content)) {
        found.clear();
        matcher.find(text, &found);
        for (const NameMatcher::Match& m : found)
            if (m.owner >= 0 && m.owner < owners)
                ++(*counts)[size_t(m.owner)];
    }
    return true;
}

void AppearanceScanner::stop() {
    // Queued calls that are already posted still run later, but they see the flag and emit
    // nothing.
    if (m_cancel)
        *m_cancel = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

void AppearanceScanner::cancel() {
    stop();
}

bool AppearanceScanner::isRunning() const {
    return m_thread && m_thread->isRunning();
}

void AppearanceScanner::wait() {
    if (m_thread)
        m_thread->wait();
    // After the thread ends, the posted results are delivered now instead of on a later event-loop
    // pass.
    QCoreApplication::sendPostedEvents(this);
}

void AppearanceScanner::remember(const QString& path, qint64 size, const QDateTime& modified,
                                 quint64 generation, const std::vector<int>& counts) {
    m_cache.insert(path, {size, modified, generation, counts});
}

void AppearanceScanner::start(const QStringList& paths, std::shared_ptr<const NameMatcher> matcher,
                              int owners, quint64 generation) {
    // Only one scan runs at a time. The old run's flag stays set, so its late deliveries are
    // dropped.
    stop();
    // What the cache already knows goes out at once; only the rest is read.
    QStringList toRead;
    QList<QPair<qint64, QDateTime>> stamps;
    int done = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const auto it = m_cache.constFind(path);
        // The generation must match too, so a cache entry from an older matcher is read again.
        if (it != m_cache.constEnd() && it->generation == generation && it->size == info.size() &&
            it->modified == info.lastModified()) {
            Q_EMIT counted(path, it->counts);
            ++done;
            continue;
        }
        toRead << path;
        stamps.append({info.size(), info.lastModified()});
    }
    const int total = int(paths.size());
    Q_EMIT progress(done, total);
    if (toRead.isEmpty() || !matcher) {
        Q_EMIT finished(0);
        return;
    }
    // Each run gets its own flag, so cancelling a later run does not touch this one's, and the
    // reverse.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    m_thread = QThread::create([this, toRead, stamps, matcher, owners, generation, cancel, done, total] {
        int unreadable = 0;
        // Progress continues from the cached files: with 10 paths and 4 cached, progress(4, 10)
        // comes first, then 5 to 10.
        int counter = done;
        for (int k = 0; k < toRead.size(); ++k) {
            if (*cancel)
                return;
            std::vector<int> counts;
            const bool read = countFile(toRead.at(k), *matcher, owners, &counts);
            if (!read)
                ++unreadable;
            ++counter;
            const QString path = toRead.at(k);
            const auto stamp = stamps.at(k);
            // Back on the GUI thread; a scan cancelled meanwhile reports nothing.
            QMetaObject::invokeMethod(
                this,
                [this, path, stamp, counts, read, generation, cancel, counter, total] {
                    if (*cancel)
                        return;
                    if (read)
                        remember(path, stamp.first, stamp.second, generation, counts);
                    Q_EMIT counted(path, counts);
                    Q_EMIT progress(counter, total);
                },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            this,
            [this, unreadable, cancel] {
                if (!*cancel)
                    Q_EMIT finished(unreadable);
            },
            Qt::QueuedConnection);
    });
    // Low priority keeps the scan from competing with the interface.
    m_thread->start(QThread::LowPriority);
}

} // namespace yz::notes
