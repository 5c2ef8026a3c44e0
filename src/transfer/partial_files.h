#pragma once

#include <QString>

namespace yz::transfer {

// The temporary files a new archive is written to beside its target
// ("shuji.zip.AbC123.part", and libzip's own "….part.XyZ789" while it
// closes): whoever writes one holds a lock on it while the file is open, so a
// leftover of a killed program can be told from a file in use.
class PartialFiles {
public:
    // The QTemporaryFile template for a new file that will replace `target`.
    static QString templateFor(const QString& target);
    // Removes the leftovers beside `target` that nobody holds; how many went.
    static int removeLeftovers(const QString& target);
    // Taken on a partial file's descriptor for as long as it is being written.
    static bool hold(int fd);
};

} // namespace yz::transfer
