#include "copy_restore.h"

#include "backup_listing.h"
#include "copy_reader.h"

#include "chapter/file_name_rule.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"

#include <QDir>
#include <QFileInfo>

namespace yz::recovery {

CopyRestore::CopyRestore(const DataDir& dir, const Clock* clock, RestoreHost host)
    : m_dir(dir), m_clock(clock), m_host(std::move(host)) {}

CopyRestore::Outcome CopyRestore::restore(const BackupCopy& copy) {
    return restoreFrom(copy.path, m_host.chapterName());
}

CopyRestore::Outcome CopyRestore::takeBack() {
    if (m_lastKept.isEmpty())
        return {false, QStringLiteral("本次运行中还没有恢复过副本。")};
    const QString kept = m_lastKept;
    Outcome outcome = restoreFrom(kept, m_host.chapterName());
    if (outcome.done)
        outcome.message = QStringLiteral("已撤销恢复，文字回到恢复之前。");
    return outcome;
}

CopyRestore::Outcome CopyRestore::restoreFrom(const QString& path, const QString& chapter) {
    const CopyText copy = CopyReader::read(path);
    if (!copy.ok())
        return {false, QStringLiteral("不能恢复：%1").arg(copy.reason)};

    // The text now in the editor goes to a copy of its own first; without
    // it the restore could not be taken back, so it does not happen.
    QDateTime at = m_clock->now();
    QString keptPath = DataDir::join(m_dir.backups(), BackupListing::preRestoreName(chapter, at));
    if (!chapter::FileNameRule::isSingleName(QFileInfo(keptPath).fileName()))
        return {false, QStringLiteral("不能恢复：章节名中含有不能用在文件名里的字符。")};
    // Two restores within one second must not overwrite the first keep: the
    // later one takes the next free second.
    while (QFileInfo::exists(keptPath)) {
        at = at.addSecs(1);
        keptPath = DataDir::join(m_dir.backups(), BackupListing::preRestoreName(chapter, at));
    }
    QString error;
    if (!m_host.writeCurrentCopy(keptPath, &error))
        return {false,
                QStringLiteral("不能恢复：当前文字无法先保存为副本（%1），为免丢失，未作改动。").arg(error)};

    m_host.replaceDocument(copy.content);
    m_lastKept = keptPath;
    return {true, QStringLiteral("已恢复。恢复前的文字保存在 %1").arg(QFileInfo(keptPath).fileName())};
}

CopyRestore::Outcome CopyRestore::saveAsChapter(const BackupCopy& copy, const QString& name) {
    const QString folder = m_host.chapterFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {false, QStringLiteral("当前没有正在写的章节，请先在目录中选择一个章节。")};
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !chapter::FileNameRule::isSingleName(trimmed + QStringLiteral(".ewd")) ||
        trimmed.contains(QLatin1Char('\\')))
        return {false, QStringLiteral("章节名“%1”不能用作文件名。").arg(name)};
    const CopyText text = CopyReader::read(copy.path);
    if (!text.ok())
        return {false, QStringLiteral("不能另存：%1").arg(text.reason)};

    const QString target = QDir(folder).filePath(trimmed + QStringLiteral(".ewd"));
    // An existing chapter of that name is never replaced: the file is made
    // exclusively, then filled through the atomic write.
    if (QFileInfo::exists(target))
        return {false, QStringLiteral("已有名为“%1”的章节，请换一个名字。").arg(trimmed)};
    QString error;
    if (!AtomicFile::createEmptyIfMissing(target, &error) || !AtomicFile::write(target, text.bytes, &error))
        return {false, QStringLiteral("无法写入“%1”：%2").arg(target, error)};
    return {true, QStringLiteral("已另存为新章节“%1”，重新打开目录后即可看到。").arg(trimmed)};
}

} // namespace yz::recovery
