/*
 * Reads and writes ServerSettings as the INI groups server, rights and limits through QSettings.
 * It also derives the listening address, the address to reach, the access folder and the default
 * file path. load starts from the struct's defaults and overlays only what the file holds. read
 * discards out-of-range values, so a bad entry keeps the default. save renders the INI into a
 * temporary folder first, then passes the bytes to AtomicFile with owner-only permissions.
 */
#include "server_settings.h"

#include "platform/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace yz::ftpd {

namespace {

void read(QSettings& ini, ServerSettings& s) {
    ini.beginGroup(QStringLiteral("server"));
    // A port outside 1..65535, for example 0 or 70000, leaves s.port unchanged. When loading, that
    // is the default 21.
    const int port = ini.value(QStringLiteral("port"), s.port).toInt();
    if (port >= 1 && port <= 65535)
        s.port = quint16(port);
    s.address = ini.value(QStringLiteral("address"), s.address).toString().trimmed();
    if (s.address.isEmpty()) // what earlier versions wrote for their default
        s.address = ServerSettings().address;
    // qMax keeps at least one connection. A stored 0, a negative number, or non-numeric text
    // (which toInt reads as 0) becomes 1.
    s.maxConnections = qMax(1, ini.value(QStringLiteral("maxConnections"), s.maxConnections).toInt());
    s.account = ini.value(QStringLiteral("account"), s.account).toString();
    s.passwordHash = ini.value(QStringLiteral("passwordHash"), s.passwordHash).toString();
    s.welcome = ini.value(QStringLiteral("welcome"), s.welcome).toString();
    s.goodbye = ini.value(QStringLiteral("goodbye"), s.goodbye).toString();
    s.folder = ini.value(QStringLiteral("folder"), s.folder).toString();
    ini.endGroup();

    ini.beginGroup(QStringLiteral("rights"));
    Rights& r = s.rights;
    r.upload = ini.value(QStringLiteral("upload"), r.upload).toBool();
    r.download = ini.value(QStringLiteral("download"), r.download).toBool();
    r.createFolder = ini.value(QStringLiteral("createFolder"), r.createFolder).toBool();
    // The remove right is stored under the key delete, and write uses the same key.
    r.remove = ini.value(QStringLiteral("delete"), r.remove).toBool();
    r.rename = ini.value(QStringLiteral("rename"), r.rename).toBool();
    r.list = ini.value(QStringLiteral("list"), r.list).toBool();
    ini.endGroup();

    ini.beginGroup(QStringLiteral("limits"));
    // Each limit must be positive. Zero, negative or unreadable values fall back to the current
    // value; for example, idleSeconds=0 keeps 300.
    auto positive = [&ini](const char* key, int fallback) {
        const int value = ini.value(QLatin1String(key), fallback).toInt();
        return value > 0 ? value : fallback;
    };
    s.idleSeconds = positive("idleSeconds", s.idleSeconds);
    s.dataConnectSeconds = positive("dataConnectSeconds", s.dataConnectSeconds);
    s.dataStallSeconds = positive("dataStallSeconds", s.dataStallSeconds);
    s.failDelayMs = positive("failDelayMs", s.failDelayMs);
    s.loginSeconds = positive("loginSeconds", s.loginSeconds);
    ini.endGroup();
}

void write(QSettings& ini, const ServerSettings& s) {
    ini.beginGroup(QStringLiteral("server"));
    ini.setValue(QStringLiteral("port"), s.port);
    ini.setValue(QStringLiteral("address"), s.address);
    ini.setValue(QStringLiteral("maxConnections"), s.maxConnections);
    ini.setValue(QStringLiteral("account"), s.account);
    ini.setValue(QStringLiteral("passwordHash"), s.passwordHash);
    ini.setValue(QStringLiteral("welcome"), s.welcome);
    ini.setValue(QStringLiteral("goodbye"), s.goodbye);
    ini.setValue(QStringLiteral("folder"), s.folder);
    ini.endGroup();

    ini.beginGroup(QStringLiteral("rights"));
    ini.setValue(QStringLiteral("upload"), s.rights.upload);
    ini.setValue(QStringLiteral("download"), s.rights.download);
    ini.setValue(QStringLiteral("createFolder"), s.rights.createFolder);
    ini.setValue(QStringLiteral("delete"), s.rights.remove);
    ini.setValue(QStringLiteral("rename"), s.rights.rename);
    ini.setValue(QStringLiteral("list"), s.rights.list);
    ini.endGroup();

    ini.beginGroup(QStringLiteral("limits"));
    ini.setValue(QStringLiteral("idleSeconds"), s.idleSeconds);
    ini.setValue(QStringLiteral("dataConnectSeconds"), s.dataConnectSeconds);
    ini.setValue(QStringLiteral("dataStallSeconds"), s.dataStallSeconds);
    ini.setValue(QStringLiteral("failDelayMs"), s.failDelayMs);
    ini.setValue(QStringLiteral("loginSeconds"), s.loginSeconds);
    ini.endGroup();
}

} // namespace

QString ServerSettings::listenAddress() const {
    const QHostAddress parsed(address.trimmed());
    // QHostAddress is null for empty or unparsable text. An empty address, or a host name such as
    // abc, therefore gives 127.0.0.1. A valid address comes back in QHostAddress's textual form.
    return parsed.isNull() ? QStringLiteral("127.0.0.1") : parsed.toString();
}

QString ServerSettings::addressToReach(const std::function<QString()>& ownAddress) const {
    const QHostAddress listening(listenAddress());
    // Any wildcard form means every interface, so no single listening address can be given.
    // ownAddress is called only in this case.
    if (listening == QHostAddress::AnyIPv4 || listening == QHostAddress::AnyIPv6 ||
        listening == QHostAddress::Any)
        return ownAddress();
    return listening.toString();
}

QString ServerSettings::effectiveFolder() const {
    return folder.isEmpty() ? QDir::homePath() : folder;
}

QString ServerSettings::defaultFileFor(const QString& programPath) {
    const QFileInfo program(programPath);
    // For example, /opt/ftpd/server gives /opt/ftpd/server.ini. completeBaseName drops only the
    // last suffix, so app.v2.bin gives app.v2.ini.
    return program.absoluteDir().filePath(program.completeBaseName() + QStringLiteral(".ini"));
}

ServerSettings ServerSettings::load(const QString& path) {
    ServerSettings settings;
    // A path that is missing or is a folder gives the defaults, and nothing is created.
    if (!QFileInfo(path).isFile())
        return settings;
    QSettings ini(path, QSettings::IniFormat);
    read(ini, settings);
    return settings;
}

bool ServerSettings::save(const QString& path, QString* error) const {
    // QSettings renders the INI text (quoting, escapes); the file itself goes
    // through the program's one atomic writer.
    QTemporaryDir scratch;
    // The temporary folder and the rendered file inside it are removed when scratch goes out of
    // scope.
    if (!scratch.isValid()) {
        if (error)
            *error = scratch.errorString();
        return false;
    }
    const QString rendered = scratch.filePath(QStringLiteral("settings.ini"));
    {
        // The inner scope ends the QSettings before its file is read back. sync writes the text
        // out, and status then reports any failure.
        QSettings ini(rendered, QSettings::IniFormat);
        write(ini, *this);
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            if (error)
                *error = QStringLiteral("无法生成设置内容");
            return false;
        }
    }
    QByteArray bytes;
    // Reading the rendered file back yields exactly the bytes QSettings produced, which then go to
    // the real path in a single AtomicFile write.
    if (!AtomicFile::read(rendered, &bytes, error))
        return false;
    // The hash is no secret in itself, but nobody else needs to read it.
    return AtomicFile::write(path, bytes, error, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool ServerSettings::isValidAccount(const QString& account) {
    // The pattern is anchored at both ends. For example, ann smith (it contains a space) or a
    // 65-character name fails, while a.b_c@d passes.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._@-]{1,64}$"));
    return pattern.match(account).hasMatch();
}

} // namespace yz::ftpd
