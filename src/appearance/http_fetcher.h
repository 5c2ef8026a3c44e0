#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>

namespace yz::appearance {

// Fetches one resource over HTTP(S) into memory with libcurl, within bounds:
// certificates verified, connect and total time limited, a stalled transfer
// given up, the body never larger than the cap, at most five redirects.
// Blocks the calling thread: run it on a worker.
class HttpFetcher {
public:
    struct Limits {
        int connectTimeoutMs = 10000;
        int totalTimeoutMs = 30000;
        int stallSeconds = 10;
        qint64 maxBytes = qint64(8) * 1024 * 1024;
    };
    struct Result {
        bool ok = false;
        QByteArray body;
        long httpStatus = 0;
        QString error; // why it failed, in plain words
    };
    // Called from the fetching thread with the bytes received so far and the
    // announced total (0 when unknown).
    using Progress = std::function<void(qint64 received, qint64 total)>;

    // libcurl's one-time set-up; call once on the GUI thread before any worker
    // fetches. Later calls do nothing.
    static void globalInit();

    static Result fetch(const QUrl& url, const Limits& limits, const std::atomic_bool* cancel,
                        const Progress& progress = {});
};

} // namespace yz::appearance
