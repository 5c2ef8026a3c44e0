/*
 * Maps each BackupKind to the label shown in the browser and sorts kinds into the groups the rest
 * of recovery asks about: kinds with time-stamped names, kinds retention may delete, and kinds the
 * working chapter writes. BackupCopy::time prefers the stamp taken from the name to the file's
 * time.
 */
#include "backup_copy.h"

namespace yz::recovery {

QString backupKindLabel(BackupKind kind) {
    switch (kind) {
    case BackupKind::Automatic:
        return QStringLiteral("自动");
    case BackupKind::Enter1:
        return QStringLiteral("回车1");
    case BackupKind::Enter2:
        return QStringLiteral("回车2");
    case BackupKind::Capsule:
        return QStringLiteral("胶囊");
    case BackupKind::ClosingCapsule:
        return QStringLiteral("关闭时胶囊");
    case BackupKind::Timed:
        return QStringLiteral("定时");
    case BackupKind::Manual:
        return QStringLiteral("手动");
    case BackupKind::PreRestore:
        return QStringLiteral("恢复前");
    case BackupKind::PreCrash:
        return QStringLiteral("崩溃前");
    case BackupKind::PreReplace:
        return QStringLiteral("替换前");
    case BackupKind::Draft:
        return QStringLiteral("草稿");
    }
    // Reached only for a value outside the enumerators, such as a cast integer; the label is then
    // empty.
    return QString();
}

bool isTimeStamped(BackupKind kind) {
    return kind == BackupKind::Timed || kind == BackupKind::PreRestore || kind == BackupKind::PreCrash ||
           kind == BackupKind::PreReplace;
}

bool isPrunable(BackupKind kind) {
    return kind == BackupKind::Timed || kind == BackupKind::PreRestore;
}

bool isWorkingCopy(BackupKind kind) {
    switch (kind) {
    case BackupKind::Automatic:
    case BackupKind::Enter1:
    case BackupKind::Enter2:
    case BackupKind::Capsule:
    case BackupKind::ClosingCapsule:
    case BackupKind::Timed:
    case BackupKind::Manual:
        return true;
    case BackupKind::PreRestore:
    case BackupKind::PreCrash:
    case BackupKind::PreReplace:
    case BackupKind::Draft:
        break;
    }
    return false;
}

QDateTime BackupCopy::time() const {
    // The stamp is already local time and is used as it is; only the UTC modification time needs
    // converting.
    if (stampDate.isValid())
        return QDateTime(stampDate, stampTime);
    return modified.toLocalTime();
}

} // namespace yz::recovery
