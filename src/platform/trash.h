#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace yz {

// Deleting the author's books, volumes and chapters: into the system's trash
// when it can take them, else into a folder of the program's own. Never
// anywhere else, and never gone for good. What went into either can be
// listed and put back.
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

    // One deleted entry, in either trash.
    struct Item {
        QString placedAt;     // the file or folder inside the trash
        QString recordPath;   // where it came from and when; empty when none
        QString originalPath; // absolute; empty when no record says
        QDateTime deletedAt;
        bool inSystemTrash = false;
    };

    // `fallbackFolder` is created when needed. An entry put there gets a
    // record beside it (recordOf) saying where it came from and when.
    static Result moveAway(const QString& path, const QString& fallbackFolder);

    // The user's own trash folder (with files/ and info/) when it exists,
    // can be written and lies on the same file system as `path` and the home
    // folder; empty else.
    static QString usableSystemTrash(const QString& path);

    // Which file system a path lies on, as the machine tells it: an empty
    // text when it cannot (a chroot, where no mount holds /).
    using DiskOf = QString (*)(const QString& path);
    // Tests stand in for the machine's mount table with one of their own (a
    // desktop with one disk, a chroot that cannot tell); nullptr puts the
    // machine's back. Returns the one it replaces.
    static DiskOf setDiskOf(DiskOf diskOf);

    // What was deleted from inside `root`: every entry of `fallbackFolder`
    // (a record or not), and each entry of the system trash whose record
    // places it inside `root`. Newest first.
    static QList<Item> deletedFrom(const QString& root, const QString& fallbackFolder);
    // Moves the item back to `target`, never over an existing entry, and
    // drops its record. False with a reason when it stayed in the trash.
    static bool putBack(const Item& item, const QString& target, QString* error);
    // Deletes the item and its record for good.
    static bool discard(const Item& item, QString* error);

    // The record of an entry of `fallbackFolder`: in a hidden folder there,
    // named as a desktop trash names its info files.
    static QString recordOf(const QString& placedAt);
};

} // namespace yz
