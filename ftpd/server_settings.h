#pragma once

#include <QString>
#include <functional>

namespace yz::ftpd {

// What an account may do; all on by default, as the set-up instructions advise.
struct Rights {
    bool upload = true;
    bool download = true;
    bool createFolder = true;
    bool remove = true;
    bool rename = true;
    bool list = true;
};

// The server's settings, kept in an INI file (UTF-8) beside the program.
// The password is kept only as a libsodium password hash.
struct ServerSettings {
    quint16 port = 21;
    // Where the server listens: this machine only unless the author chooses
    // another address ("0.0.0.0": every interface). Empty means this machine.
    QString address = QStringLiteral("127.0.0.1");
    int maxConnections = 10;
    QString account;
    QString passwordHash;
    QString welcome = QStringLiteral("欢迎使用FTP本地服务器");
    QString goodbye = QStringLiteral("再见");
    QString folder; // the access folder; empty: the user's home folder
    Rights rights;

    // Time limits; rarely changed, so they live in the file only.
    int idleSeconds = 300;
    int dataConnectSeconds = 30;
    int dataStallSeconds = 60;
    int failDelayMs = 1000;
    // A connection must log in within this time from its first moment.
    int loginSeconds = 60;

    // The address that `address` names; empty or unreadable: 127.0.0.1.
    QString listenAddress() const;
    // Where a program on this machine reaches the server: the listening
    // address itself, or for every interface the address `ownAddress` gives.
    QString addressToReach(const std::function<QString()>& ownAddress) const;

    // The access folder in effect (the home folder when none is set).
    QString effectiveFolder() const;

    // The settings file beside the program: its name with ".ini".
    static QString defaultFileFor(const QString& programPath);

    // Missing keys keep their defaults; a missing file gives the defaults.
    static ServerSettings load(const QString& path);
    // Written atomically and readable by its owner only.
    bool save(const QString& path, QString* error = nullptr) const;

    // An account is 1 to 64 letters, digits, ".", "_", "-" or "@".
    static bool isValidAccount(const QString& account);
};

} // namespace yz::ftpd
