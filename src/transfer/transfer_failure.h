#pragma once

#include <QString>

namespace yz::transfer {

// Why a transfer step failed, in plain Chinese for the author: from
// libcurl's result and the server's last reply code. The technical text is
// for the log only.
class TransferFailure {
public:
    enum class Step { Connect, Upload, Download };

    // `curlCode` is a CURLcode, `replyCode` the server's last FTP or HTTP reply (0 when none came).
    static QString reason(Step step, int curlCode, long replyCode);

    // From an HTTP status of a WebDAV service.
    static QString httpReason(Step step, long status);

    // Said when a downloaded file is not a whole ZIP archive.
    static QString notWholeArchive(const QString& why);
};

} // namespace yz::transfer
