/*
 * Fills an AboutInfo from build-time macros, the data folder and each linked library's runtime
 * version call, and formats it as the plain lines the about window shows.
 */
#include "about_info.h"

#include "build_info.h"
#include "platform/data_dir.h"

#include <QDir>
#include <curl/curl.h>
#include <sodium.h>
#include <zip.h>
#include <zlib.h>

namespace yz::app {

AboutInfo AboutInfo::current(const DataDir& dir) {
    AboutInfo info;
    info.version = QStringLiteral(YZ_VERSION);
    info.buildDate = QStringLiteral(YZ_BUILD_DATE);
    info.commit = QStringLiteral(YZ_COMMIT);
    // An empty commit macro shows as "未知" instead of a blank field.
    if (info.commit.isEmpty())
        info.commit = QStringLiteral("未知");
    // Made absolute with native separators, so it can be pasted into a file manager as it stands.
    info.dataFolder = QDir::toNativeSeparators(QDir(dir.root()).absolutePath());
    // The versions the program runs with, not only the ones it was built against.
    info.libraries = {
        {QStringLiteral("Qt"), QString::fromLatin1(qVersion()), QStringLiteral("LGPL-3.0")},
        {QStringLiteral("libcurl"), QString::fromLatin1(curl_version_info(CURLVERSION_NOW)->version),
         QStringLiteral("curl 许可证")},
        {QStringLiteral("libzip"), QString::fromLatin1(zip_libzip_version()), QStringLiteral("BSD-3-Clause")},
        {QStringLiteral("zlib"), QString::fromLatin1(zlibVersion()), QStringLiteral("zlib 许可证")},
        {QStringLiteral("libsodium"), QString::fromLatin1(sodium_version_string()), QStringLiteral("ISC")},
    };
    return info;
}

QString AboutInfo::buildText() const {
    // The three-string arg fills %1 to %3 in one pass, so a version holding "%2" is not
    // substituted again.
    return QStringLiteral("版本：%1\n构建日期：%2\n提交：%3").arg(version, buildDate, commit);
}

QString AboutInfo::librariesText() const {
    QStringList lines;
    for (const Library& library : libraries)
        lines << QStringLiteral("%1 %2 — %3").arg(library.name, library.version, library.licence);
    // No trailing newline; an empty list gives an empty string.
    return lines.join(QLatin1Char('\n'));
}

} // namespace yz::app
