#pragma once

#include "copy_kind.h"

#include <QDateTime>
#include <QString>

namespace yz::chapter {

// Names of the backup copies in the backup folder: the current chapter's name
// followed by a suffix that tells which occasion wrote the copy; a timed copy
// starts with the local time of writing.
class BackupNames {
public:
    // "-自动备份.ewd" and so on; empty for CopyKind::Chapter, which is no backup.
    static QString suffix(CopyKind kind);
    // `at` is used by the timed backup only.
    static QString fileName(CopyKind kind, const QString& chapter, const QDateTime& at = {});
    // 2018年10月15日9时5分30秒; trailing zero parts are left out (at exactly
    // midnight the date alone).
    static QString timeText(const QDateTime& at);
};

} // namespace yz::chapter
