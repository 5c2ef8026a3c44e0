#pragma once

#include "backup_copy.h"

#include <QList>
#include <optional>

namespace yz::recovery {

// Reads the backup folder: every copy the working chapter (or a restore)
// wrote there, newest first. Only names and directory entries are read, so
// ten thousand copies list in a blink; their contents are read when shown.
class BackupListing {
public:
    static QList<BackupCopy> list(const QString& backupFolder);
    // The drafts of the drafts folder, newest first; each stands for itself
    // (its name is its "chapter").
    static QList<BackupCopy> drafts(const QString& draftsFolder);
    // The copies of one chapter name, newest first.
    static QList<BackupCopy> forChapter(const QList<BackupCopy>& copies, const QString& chapter);

    // Reads one file name; nullopt for a file that is no backup copy (a
    // leftover temporary file, something the author put there). `modified`
    // chooses among the readings of an ambiguous time-stamped name (a chapter
    // whose name begins with a number and 时/分/秒).
    static std::optional<BackupCopy> parse(const QString& fileName, const QDateTime& modified);

    // Name of the copy of the document taken before a restore:
    // 2019年5月1日21时30分第3章-恢复前备份.ewd (the time as the timed copies write it).
    static QString preRestoreName(const QString& chapter, const QDateTime& at);
    // Name of the copy of a chapter file taken before a replace across its
    // book rewrote it: 2019年5月1日21时30分第3章-替换前备份.ewd.
    static QString preReplaceName(const QString& chapter, const QDateTime& at);
    // Name of a copy of a time-stamped kind: the time, the chapter, the kind's ending.
    static QString stampedName(BackupKind kind, const QString& chapter, const QDateTime& at);

    // Bytes taken by the files of the folder.
    static qint64 folderSize(const QList<BackupCopy>& copies);
};

} // namespace yz::recovery
