#pragma once

#include "backup_copy.h"
#include "restore_host.h"

#include "platform/data_dir.h"

namespace yz {
class Clock;
}

namespace yz::recovery {

// Taking text back from a backup copy. A restore first keeps the document
// as it is now as a 恢复前 copy, so the restore itself can be taken back.
class CopyRestore {
public:
    struct Outcome {
        bool done = false;
        QString message; // for the author, success or failure
    };

    CopyRestore(const DataDir& dir, const Clock* clock, RestoreHost host);

    // The editor's document becomes the copy. Refused, with the reason, for a
    // damaged or protected copy and when the current text cannot be kept first.
    Outcome restore(const BackupCopy& copy);
    // Brings back the text the last restore of this run replaced.
    Outcome takeBack();
    bool canTakeBack() const { return !m_lastKept.isEmpty(); }
    QString lastKept() const { return m_lastKept; }

    // Writes the copy's bytes, as they are, as the chapter `name` next to the
    // working chapter. Never replaces an existing file.
    Outcome saveAsChapter(const BackupCopy& copy, const QString& name);

    const RestoreHost& host() const { return m_host; }

private:
    Outcome restoreFrom(const QString& path, const QString& chapter);

    DataDir m_dir;
    const Clock* m_clock;
    RestoreHost m_host;
    QString m_lastKept;
};

} // namespace yz::recovery
