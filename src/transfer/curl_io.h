#pragma once

// The libcurl callbacks every transfer of ours shares.

#include "transfer_failure.h"
#include "verified_download.h"

#include <QFile>
#include <curl/curl.h>

namespace yz::transfer::curl_io {

inline size_t readFromFile(char* buffer, size_t size, size_t count, void* file) {
    const qint64 read = static_cast<QFile*>(file)->read(buffer, static_cast<qint64>(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
}

// A short count makes libcurl end the transfer with a write error.
inline size_t writeToDownload(char* buffer, size_t size, size_t count, void* download) {
    return static_cast<VerifiedDownload*>(download)->append(buffer, static_cast<qint64>(size * count))
               ? size * count
               : 0;
}

inline size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Puts a finished download in place (VerifiedDownload::commit). On failure
// `technical` gets the whole reason and `reason` what the author reads: a
// fault of this machine's disk reads as a download that could not be written.
inline bool commitDownload(VerifiedDownload& file, const std::function<QString(const QString&)>& check,
                           QString* technical, QString* reason) {
    bool localFault = false;
    const QString why = file.commit(check, &localFault);
    if (why.isEmpty())
        return true;
    *technical = why;
    *reason =
        localFault ? TransferFailure::reason(TransferFailure::Step::Download, CURLE_WRITE_ERROR, 0) : why;
    return false;
}

} // namespace yz::transfer::curl_io
