#pragma once

#include <QDateTime>
#include <QString>

namespace yz::recovery {

// The kinds of copy found in the backup folder: the seven the working chapter
// writes, the copy of the document taken just before a restore replaced it
// (so that the restore itself can be taken back), and the text a crash left
// that was offered at the next start (kept whatever the author chose then),
// and the copy of a chapter file taken just before a replace across its book
// (or a 另存为 over it) rewrote it.
enum class BackupKind {
    Automatic,
    Enter1,
    Enter2,
    Capsule,
    ClosingCapsule,
    Timed,
    Manual,
    PreRestore,
    PreCrash,
    PreReplace,
    Draft, // text of no chapter and no file, kept in the drafts folder
};

// What the browser's kind column shows: 自动, 回车1, 定时 ...
QString backupKindLabel(BackupKind kind);
// Kinds whose names carry the time of writing, so that a folder collects one
// per save.
bool isTimeStamped(BackupKind kind);
// Kinds the retention setting thins out. Text a crash left stays until the
// author deletes it: nobody else knows whether it is still wanted. So does a
// 替换前 copy: it is what takes a replace across a book back.
bool isPrunable(BackupKind kind);
// The copies the working chapter itself writes while the author types: only
// these can hold text a crash took from the chapter.
bool isWorkingCopy(BackupKind kind);

// One file of the backup folder, as read from its name and directory entry.
struct BackupCopy {
    QString path;
    QString fileName;
    QString chapter; // the chapter name the copy was written under (may be empty)
    BackupKind kind = BackupKind::Automatic;
    QDateTime modified; // in UTC
    // The local time in the name of a time-stamped copy; null for the others.
    QDate stampDate;
    QTime stampTime;
    // Milliseconds since the epoch: the stamp, else the modification time.
    qint64 order = 0;
    qint64 size = 0;

    // When the copy was written, in local time: the stamp of a time-stamped
    // copy, else the file's modification time. Made on demand: turning
    // times into local ones costs, and a list shows few rows at once.
    QDateTime time() const;
};
} // namespace yz::recovery
