#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace yz {

// The one way the program writes a file: a temporary file beside the target,
// flushed, then renamed over it, so a crash or a full disk leaves the old file
// or the new one and never a torn one. Failures are returned, never swallowed.
class AtomicFile {
public:
    // `permissions`, when given, are those of the new file from its first
    // byte on (a program gets its run bit before it appears under its name).
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                      QFileDevice::Permissions permissions = {});

    // Adds `bytes` at the end of an existing file, and only when the file is
    // exactly `expectedSize` long, so an append never lands in a file that
    // changed behind the writer's back. The bytes are on the disk when this
    // returns true. A failed append takes back what it wrote, as far as it
    // can; the caller's format must let readers skip a torn end.
    static bool append(const QString& path, qint64 expectedSize, const QByteArray& bytes,
                       QString* error = nullptr);

    // Creates an empty file only when nothing exists at the path, so an
    // existing file is never emptied. True when the file exists afterwards as
    // a file (created now or before).
    static bool createEmptyIfMissing(const QString& path, QString* error = nullptr);

    // Reads a whole file; nullopt-like: false when it cannot be read.
    static bool read(const QString& path, QByteArray* bytes, QString* error = nullptr);
};

} // namespace yz
