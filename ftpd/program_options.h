#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace yz::ftpd {

// The server program's command line.
struct ProgramOptions {
    bool serve = false;      // --serve: no window, log to standard error
    std::optional<int> port; // --port N (0: any free port, told in the log)
    QString root;            // --root DIR
    QString configFile;      // --config FILE; empty: beside the program
    QString setLoginAccount; // --set-login ACCOUNT
    bool setLogin = false;
    QString error; // set when the command line is not understood

    // `arguments` without the program name.
    static ProgramOptions parse(const QStringList& arguments);
    static QString usage();
};

} // namespace yz::ftpd
