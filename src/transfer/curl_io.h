#pragma once

// The libcurl callbacks every transfer of ours shares.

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

} // namespace yz::transfer::curl_io
