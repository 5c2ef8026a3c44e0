#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace yz {
class DataDir;
}

namespace yz::appearance {

// Where the five skins come from and how long a fetch may take. The
// addresses are the project's own; the file 底图包地址.ini in the data folder
// can replace any of them and the bounds (section [skins], keys url1..url5,
// connectTimeoutMs, totalTimeoutMs, stallSeconds, maxBytes).
struct SkinSources {
    QList<QUrl> urls; // one per skin, in the skin pack's order
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
    // A transfer that moves no byte for this long is given up.
    int stallSeconds = 10;
    qint64 maxBytes = qint64(8) * 1024 * 1024;

    static SkinSources defaults();
    static SkinSources load(const DataDir& dir);

    // Pictures travel over HTTPS; plain HTTP only to this machine itself.
    static bool isAllowed(const QUrl& url);
};

} // namespace yz::appearance
