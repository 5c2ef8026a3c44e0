#pragma once

#include "ftp_endpoint.h"

#include <QString>

namespace yz {
class DataDir;
}

namespace yz::transfer {

// The cloud server's endpoint lives in a settings file of our own in the data
// folder ("云备份设置.ini", readable by its owner only), never in the code:
//   [cloud] host=… port=21 user=… password=… passive=false requireTls=false
//           caFile=… connectTimeout=15 stallTimeout=30
// Without the file, or without a host, the endpoint has no host and every
// cloud transfer fails to connect.
struct CloudSettings {
    static QString filePath(const DataDir& dataDir);
    static FtpEndpoint load(const QString& path);
    static bool save(const QString& path, const FtpEndpoint& endpoint, QString* error = nullptr);
};

// The account names an author's folder on a server shared by every author, so
// it must stay one plain folder name: 1 to 64 letters, digits, ".", "_" or
// "-", and not dots only.
bool isValidAccount(const QString& account);

// The account files hold the text alone, no line end, in GBK; a zero byte ends it.
QString readAccountFile(const QString& path);
bool writeAccountFile(const QString& path, const QString& text, bool ownerOnly = false);

} // namespace yz::transfer
