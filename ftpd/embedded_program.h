#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace yz::ftpd {

// The server program as 砚舟 carries it: the built executable, embedded as a
// Qt resource, which start-up writes into the data folder when it is missing
// and puts in place of an older build of its own.
class EmbeddedProgram {
public:
    static QByteArray bytes();
    // Writes the program atomically with its run bit; false when it failed.
    static bool writeTo(const QString& path, QString* error = nullptr);

    // Which build of ours `program` is: the generation written into it, 1
    // for the builds before generations were written, 0 for a program that
    // is not ours.
    static int generationOf(const QByteArray& program);

    enum class Installed { Written, Updated, Kept, Foreign, Running, Failed };
    // Writes the program when missing; replaces an older build of ours when
    // `isRunning(path)` says no process runs from that very file; leaves a
    // program of ours that is as new or newer, and anyone else's, alone.
    static Installed install(const QString& path, const std::function<bool(const QString&)>& isRunning,
                             QString* error = nullptr);
};

} // namespace yz::ftpd
