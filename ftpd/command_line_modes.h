#pragma once

#include <QString>

namespace yz::ftpd {

struct ProgramOptions;

// The two modes that run without a window.
class CommandLineModes {
public:
    // Serves until SIGTERM or SIGINT; returns the process exit code. Needs a
    // QCoreApplication.
    static int serve(const ProgramOptions& options, const QString& configFile);
    // Reads the password from standard input and stores the account and the
    // password hash; returns the exit code.
    static int setLogin(const QString& account, const QString& configFile);
};

} // namespace yz::ftpd
