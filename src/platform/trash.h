#pragma once

#include <QString>

namespace yz {

// Deleting the author's books, volumes and chapters: into the system's trash
// when it can take them, else into a folder of the program's own. Never
// anywhere else, and never gone for good.
class Trash {
public:
    struct Result {
        bool moved = false;
        // True when the system trash could not take it and it went into the
        // program's own folder instead.
        bool intoFallback = false;
        QString placedAt; // where it is now
        QString error;    // why it stayed where it was
    };

    // `fallbackFolder` is created when needed.
    static Result moveAway(const QString& path, const QString& fallbackFolder);

    // The user's own trash folder (with files/ and info/) when it exists,
    // can be written and lies on the same file system as `path`; empty else.
    static QString usableSystemTrash(const QString& path);
};

} // namespace yz
