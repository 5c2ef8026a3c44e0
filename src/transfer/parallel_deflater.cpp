/*
 * Deflates files on worker threads ahead of one writer that consumes them in list order. The
 * constructor starts the threads; each takes the next job under the mutex, but only while the
 * bytes in flight stay within the read-ahead. It then reads and deflates the file outside the lock
 * and marks the job done. The writer calls take(index), which blocks, and then release(index),
 * which frees the data and lowers the in-flight count so waiting workers can go on. Cancelling or
 * destruction sets m_stopping, which wakes every waiter.
 */
#include "parallel_deflater.h"

#include "platform/system_error_text.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace yz::transfer {

namespace {

// Reads the whole file through one descriptor, so its size, time and mode
// belong to the bytes read.
bool readWhole(const QByteArray& path, QByteArray* bytes, struct stat* info, QString* error) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = SystemErrorText::ofErrnoAt(path);
        return false;
    }
    bool ok = ::fstat(fd, info) == 0;
    if (ok) {
        // The size at this moment: the entry is the file as it was when read.
        bytes->resize(static_cast<qsizetype>(info->st_size));
        qsizetype have = 0;
        while (have < bytes->size()) {
            const ssize_t got = ::read(fd, bytes->data() + have, static_cast<size_t>(bytes->size() - have));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                // An early end of file is no error: resize(have) below keeps only what was read.
                ok = got == 0; // shrunk meanwhile: what there is
                break;
            }
            have += got;
        }
        bytes->resize(have);
    }
    if (!ok)
        *error = SystemErrorText::ofErrnoAt(path);
    ::close(fd);
    return ok;
}

} // namespace

ParallelDeflater::ParallelDeflater(QList<Job> jobs, int level, const std::atomic<bool>* cancel, int threads,
                                   qint64 readAhead)
    : m_jobs(std::move(jobs)), m_level(level), m_readAhead(readAhead), m_cancel(cancel),
      m_results(static_cast<size_t>(m_jobs.size())), m_done(static_cast<size_t>(m_jobs.size()), 0) {
    // Clamped to between 1 and the job count, so 8 threads for 3 jobs gives 3; with no jobs the
    // loop starts none.
    threads = std::max(1, std::min(threads, static_cast<int>(m_jobs.size())));
    for (int i = 0; i < threads && !m_jobs.isEmpty(); ++i)
        m_threads.emplace_back([this] { work(); });
}

ParallelDeflater::~ParallelDeflater() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

const ParallelDeflater::Result& ParallelDeflater::take(int index) {
    std::unique_lock lock(m_mutex);
    const char& done = m_done[static_cast<size_t>(index)];
    // m_done is 0 while waiting, 1 when done, 2 when released; stopping also ends the wait, so an
    // unfinished job still returns, with an error.
    m_changed.wait(lock, [&] { return done || m_stopping; });
    Result& result = m_results[static_cast<size_t>(index)];
    if (!done)
        result.error = QStringLiteral("已取消");
    return result;
}

void ParallelDeflater::release(int index) {
    {
        std::lock_guard lock(m_mutex);
        char& done = m_done[static_cast<size_t>(index)];
        // Only a state of 1 moves on, so a second release never subtracts the job's size from
        // m_inFlight twice.
        if (done != 1)
            return; // not done yet, or released already
        done = 2;
        m_results[static_cast<size_t>(index)].data = QByteArray();
        m_inFlight -= m_jobs[index].size;
    }
    m_changed.notify_all();
}

bool ParallelDeflater::released(int index) {
    std::lock_guard lock(m_mutex);
    return m_done[static_cast<size_t>(index)] == 2;
}

void ParallelDeflater::work() {
    z_stream stream{};
    // Negative window bits give a raw deflate stream with no zlib header or trailer; each thread
    // keeps one stream for all its jobs.
    const bool ready =
        deflateInit2(&stream, m_level, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) == Z_OK;
    for (;;) {
        int index;
        {
            std::unique_lock lock(m_mutex);
            // Jobs go out in list order, so the writer's next job is always
            // among those taken; when nothing is in flight any job may go.
            m_changed.wait(lock, [&] {
                // With m_readAhead at 64 MB and 40 MB in flight, a 30 MB job waits until releases
                // bring m_inFlight down to 34 MB. A file bigger than the read-ahead goes only when
                // nothing is in flight.
                return m_stopping || m_next >= m_jobs.size() || m_inFlight == 0 ||
                       m_inFlight + m_jobs[m_next].size <= m_readAhead;
            });
            if (m_stopping || m_next >= m_jobs.size())
                break;
            if (m_cancel && m_cancel->load()) {
                // The writer must not wait for work that will never come.
                m_stopping = true;
                m_changed.notify_all();
                break;
            }
            index = m_next++;
            m_inFlight += m_jobs[index].size;
        }
        // Deflation runs outside the lock so the threads work in parallel; if zlib failed to
        // start, every job this thread takes carries that error.
        Result result = ready ? deflateFile(m_jobs[index].path, &stream)
                              : Result{{}, 0, 0, 0, 0, 0, QStringLiteral("zlib 无法初始化")};
        {
            std::lock_guard lock(m_mutex);
            m_results[static_cast<size_t>(index)] = std::move(result);
            m_done[static_cast<size_t>(index)] = 1;
        }
        m_changed.notify_all();
    }
    if (ready)
        deflateEnd(&stream);
}

ParallelDeflater::Result ParallelDeflater::deflateFile(const QByteArray& path, void* streamPointer) {
    Result result;
    QByteArray bytes;
    struct stat info {};
    if (!readWhole(path, &bytes, &info, &result.error))
        return result;
    result.size = bytes.size();
    result.mtime = info.st_mtime;
    result.mode = info.st_mode;
    result.crc = static_cast<quint32>(crc32_z(
        crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), size_t(bytes.size())));

    auto* stream = static_cast<z_stream*>(streamPointer);
    // Resets the thread's stream so total_out counts this file alone.
    deflateReset(stream);
    // deflateBound sizes the buffer so one Z_FINISH call can finish; anything else is reported as
    // a failure.
    result.data.resize(static_cast<qsizetype>(deflateBound(stream, static_cast<uLong>(bytes.size()))));
    stream->next_in = reinterpret_cast<Bytef*>(bytes.data());
    stream->avail_in = static_cast<uInt>(bytes.size());
    stream->next_out = reinterpret_cast<Bytef*>(result.data.data());
    stream->avail_out = static_cast<uInt>(result.data.size());
    if (deflate(stream, Z_FINISH) != Z_STREAM_END) {
        result.error = QFile::decodeName(path) + QStringLiteral("：压缩失败");
        result.data.clear();
        return result;
    }
    result.data.resize(static_cast<qsizetype>(stream->total_out));
    result.compressedSize = result.data.size();
    return result;
}

} // namespace yz::transfer
