/*
 * Reads and writes the cloud endpoint settings file and the small account files. load reads the
 * INI file through QSettings and falls back to defaults for a missing file, a port out of range or
 * a timeout out of range. save writes the same keys by hand in one atomic, owner-only write,
 * quoting strings so that load reads them back as they were. The account helpers check that an
 * account is one plain folder name, and they move account text to and from disk in GBK, cut at the
 * first zero byte.
 */
#include "cloud_settings.h"

#include "platform/atomic_file.h"
#include "platform/data_dir.h"
#include "platform/gbk_text.h"

#include <QFile>
#include <QSettings>

namespace yz::transfer {

namespace {
// Read and write for the owner alone, since the settings file holds the password as plain text.
constexpr auto OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// One INI line as key=value in UTF-8, with string values quoted by the caller beforehand; for
// example, line("port", "21") gives "port=21\n".
QByteArray line(const char* key, const QString& value) {
    return QByteArray(key) + '=' + value.toUtf8() + '\n';
}
} // namespace

QString CloudSettings::filePath(const DataDir& dataDir) {
    return dataDir.inData(QStringLiteral("云备份设置.ini"));
}

FtpEndpoint CloudSettings::load(const QString& path) {
    FtpEndpoint endpoint;
    // A missing file gives FtpEndpoint's defaults unchanged.
    if (!QFile::exists(path))
        return endpoint;
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("cloud"));
    endpoint.host = file.value(QStringLiteral("host")).toString().trimmed();
    const int port = file.value(QStringLiteral("port"), 21).toInt();
    // A port outside 1..65535, or text that is no number (toInt gives 0), falls back to 21; for
    // example, port=70000 loads as 21.
    endpoint.port = port > 0 && port < 65536 ? static_cast<quint16>(port) : 21;
    endpoint.user = file.value(QStringLiteral("user")).toString();
    endpoint.password = file.value(QStringLiteral("password")).toString();
    endpoint.passive = file.value(QStringLiteral("passive"), false).toBool();
    endpoint.requireTls = file.value(QStringLiteral("requireTls"), false).toBool();
    endpoint.caFile = file.value(QStringLiteral("caFile")).toString();
    endpoint.webdavUrl = file.value(QStringLiteral("webdavUrl")).toString().trimmed();
    // Seconds; a text that is no sensible number keeps the default.
    auto seconds = [&file](const char* key, int fallback) {
        const int value = file.value(QLatin1String(key), fallback).toInt();
        // For example, stallTimeout=0 or 7200 keeps the fallback, and so does text that toInt
        // reads as 0.
        return value > 0 && value <= 3600 ? value : fallback;
    };
    // The fallback is the value the endpoint already starts with, so a missing or bad key changes
    // nothing.
    endpoint.connectTimeoutSeconds = seconds("connectTimeout", endpoint.connectTimeoutSeconds);
    endpoint.stallTimeoutSeconds = seconds("stallTimeout", endpoint.stallTimeoutSeconds);
    return endpoint;
}

bool CloudSettings::save(const QString& path, const FtpEndpoint& endpoint, QString* error) {
    // Written by hand rather than through QSettings so the write is atomic and
    // the file holds the password readable by its owner only from its first byte.
    auto quoted = [](const QString& value) {
        // Backslash and double quote are escaped before the value is wrapped, so a password a"b\c
        // is written as "a\"b\\c" and read back as one string.
        QString text = value;
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    };
    QByteArray bytes = "[cloud]\n";
    bytes += line("host", quoted(endpoint.host));
    bytes += line("port", QString::number(endpoint.port));
    bytes += line("user", quoted(endpoint.user));
    bytes += line("password", quoted(endpoint.password));
    bytes += line("passive", endpoint.passive ? QStringLiteral("true") : QStringLiteral("false"));
    bytes += line("requireTls", endpoint.requireTls ? QStringLiteral("true") : QStringLiteral("false"));
    bytes += line("caFile", quoted(endpoint.caFile));
    bytes += line("webdavUrl", quoted(endpoint.webdavUrl));
    bytes += line("connectTimeout", QString::number(endpoint.connectTimeoutSeconds));
    bytes += line("stallTimeout", QString::number(endpoint.stallTimeoutSeconds));
    // One atomic write with owner-only permissions, so the file never holds a partial or widely
    // readable password.
    return AtomicFile::write(path, bytes, error, OwnerOnly);
}

bool isValidAccount(const QString& account) {
    // Size counts UTF-16 units, which here equal characters, since only ASCII characters pass the
    // check below.
    if (account.isEmpty() || account.size() > 64)
        return false;
    bool onlyDots = true;
    for (const QChar c : account) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                             (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                             (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                             c == QLatin1Char('_') || c == QLatin1Char('-');
        if (!allowed)
            return false;
        // onlyDots stays true only while every character so far is a dot, so ".", ".." and "..."
        // are refused while ".a" passes.
        onlyDots = onlyDots && c == QLatin1Char('.');
    }
    return !onlyDots;
}

QString readAccountFile(const QString& path) {
    QByteArray bytes;
    // A file that cannot be read gives an empty account.
    if (!AtomicFile::read(path, &bytes))
        return {};
    // Everything from the first zero byte on is dropped; for example, the bytes "abc\0xyz" decode
    // as "abc".
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return GbkText::decode(bytes);
}

bool writeAccountFile(const QString& path, const QString& text, bool ownerOnly) {
    // Without ownerOnly, empty permissions are passed and the choice is left to AtomicFile.
    return AtomicFile::write(path, GbkText::encode(text), nullptr,
                             ownerOnly ? OwnerOnly : QFileDevice::Permissions{});
}

} // namespace yz::transfer
