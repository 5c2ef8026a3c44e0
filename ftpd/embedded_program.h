#pragma once

#include <QByteArray>
#include <QString>

namespace yz::ftpd {

// The server program as 砚舟 carries it: the built executable, embedded as a
// Qt resource, which start-up writes into the data folder when it is missing.
class EmbeddedProgram {
public:
    static QByteArray bytes();
    // Writes the program atomically with its run bit; false when it failed.
    static bool writeTo(const QString& path, QString* error = nullptr);
};

} // namespace yz::ftpd
