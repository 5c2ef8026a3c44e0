#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace yz::transfer {

// Deflates a list of files on a few threads of its own, ahead of the one
// that writes the archive, which takes them in list order. Memory stays
// bounded: the threads read ahead by at most a fixed number of bytes.
class ParallelDeflater {
public:
    struct Job {
        QByteArray path; // the file system's own bytes, which need not be UTF-8
        qint64 size = 0; // as listed; what is read counts
    };
    // One file, deflated raw (no zlib header), as a ZIP entry holds it.
    struct Result {
        QByteArray data;
        qint64 size = 0;           // uncompressed
        qint64 compressedSize = 0; // stays known once the data is released
        quint32 crc = 0;
        time_t mtime = 0;
        mode_t mode = 0;
        QString error; // empty when the file was read and deflated
    };

    // `level` as zlib's deflate levels; the threads read ahead of the
    // writer by at most `readAhead` bytes (a bigger file still goes alone).
    // Work starts at once.
    ParallelDeflater(QList<Job> jobs, int level, const std::atomic<bool>* cancel, int threads,
                     qint64 readAhead = DefaultReadAhead);
    ~ParallelDeflater();
    ParallelDeflater(const ParallelDeflater&) = delete;
    ParallelDeflater& operator=(const ParallelDeflater&) = delete;

    // Blocks until job `index` is done (or the work was cancelled, which
    // gives an error). Its data stays until release(index), the rest after.
    const Result& take(int index);
    // The writer has the job's bytes; their memory is given back.
    void release(int index);
    bool released(int index);

    static constexpr qint64 DefaultReadAhead = 64 << 20;

private:
    void work();
    static Result deflateFile(const QByteArray& path, void* stream);

    QList<Job> m_jobs;
    int m_level;
    qint64 m_readAhead;
    const std::atomic<bool>* m_cancel;
    std::vector<Result> m_results;
    std::vector<char> m_done; // 0 waiting, 1 done, 2 done and its data released
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_next = 0;
    qint64 m_inFlight = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace yz::transfer
