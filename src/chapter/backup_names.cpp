/*
 * Builds the file names of backup copies. suffix maps each copy kind to its own ".ewd" ending, and
 * fileName appends it to the chapter name. Only the timed kind also gets timeText's date-and-time
 * prefix, so timed copies written at different times do not share a name.
 */
#include "backup_names.h"

namespace yz::chapter {

QString BackupNames::suffix(CopyKind kind) {
    switch (kind) {
    case CopyKind::Chapter:
        return QString();
    case CopyKind::Automatic:
        return QStringLiteral("-自动备份.ewd");
    case CopyKind::Enter1:
        return QStringLiteral("-回车备份1.ewd");
    case CopyKind::Enter2:
        return QStringLiteral("-回车备份2.ewd");
    case CopyKind::Capsule:
        return QStringLiteral("-胶囊备份.ewd");
    case CopyKind::ClosingCapsule:
        return QStringLiteral("-胶囊备份1.ewd");
    case CopyKind::Timed:
        return QStringLiteral("-定时备份.ewd");
    case CopyKind::Manual:
        return QStringLiteral("-手动备份.ewd");
    }
    // Reached only for a value outside the listed cases, which then gets an empty suffix, as
    // Chapter does.
    return QString();
}

QString BackupNames::fileName(CopyKind kind, const QString& chapter, const QDateTime& at) {
    const QString name = chapter + suffix(kind);
    return kind == CopyKind::Timed ? timeText(at) + name : name;
}

QString BackupNames::timeText(const QDateTime& at) {
    const QDate date = at.date();
    const QTime time = at.time();
    QString text = QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
    // The smallest nonzero part decides how far the text goes. For example, 9:05:00 gives 9时5分,
    // 9:00:30 gives 9时0分30秒, and numbers are not zero-padded.
    if (time.second() != 0)
        text += QStringLiteral("%1时%2分%3秒").arg(time.hour()).arg(time.minute()).arg(time.second());
    else if (time.minute() != 0)
        text += QStringLiteral("%1时%2分").arg(time.hour()).arg(time.minute());
    else if (time.hour() != 0)
        text += QStringLiteral("%1时").arg(time.hour());
    return text;
}

} // namespace yz::chapter
