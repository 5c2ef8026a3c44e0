/*
 * Implements the disk-touching commands of a logged-in session, each returning a Reply. Each one
 * resolves the client's argument against the session's cwd through VirtualPath, maps it to disk
 * through AccessFolder, and checks the account's Rights. The private existing(), listing,
 * fileToSend and fileToReceive return an empty Reply, code 0, on success, and the caller then uses
 * the out parameter. renameFrom hands back the resolved source, which the caller passes to
 * renameTo.
 */
#include "file_operations.h"

#include "listing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace yz::ftpd {

namespace {

const Reply NoRight{550, QStringLiteral("没有此项操作的权限")};
const Reply NotFound{550, QStringLiteral("文件或目录不存在")};

// Each embedded quote is doubled: a"b becomes "a""b".
QString quoted(const QString& path) {
    QString text = path;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

// LIST and NLST accept ls-style options before the path ("-la dir"); they
// change nothing here.
QString withoutListOptions(const QString& argument) {
    // Each leading word that begins with '-' is dropped with its blank, so "-la -R dir" becomes
    // "dir". "-la" alone becomes empty, which listing reads as ".".
    QString rest = argument.trimmed();
    while (rest.startsWith(u'-')) {
        const qsizetype blank = rest.indexOf(u' ');
        rest = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
    }
    return rest;
}

} // namespace

Reply FileOperations::pathFault(VirtualPath::Fault fault) {
    // An empty path is a syntax error (501), out-of-root and drive-letter paths share one 550, and
    // None or any other fault falls through to a generic 550.
    switch (fault) {
    case VirtualPath::Fault::Empty:
        return {501, QStringLiteral("缺少路径参数")};
    case VirtualPath::Fault::AboveRoot:
    case VirtualPath::Fault::DriveLetter:
        return {550, QStringLiteral("路径超出访问目录")};
    case VirtualPath::Fault::BadName:
        return {553, QStringLiteral("文件名不允许")};
    case VirtualPath::Fault::None:
        break;
    }
    return {550, QStringLiteral("路径无效")};
}

Reply FileOperations::existing(bool allowed, const QString& cwd, const QString& argument,
                               QString& virtualPath) const {
    // The right is checked before the path is resolved, so an account without the right learns
    // nothing about whether the item exists.
    return allowed ? existing(cwd, argument, virtualPath) : NoRight;
}

Reply FileOperations::existing(const QString& cwd, const QString& argument, QString& virtualPath) const {
    const VirtualPath::Result resolved = VirtualPath::resolve(cwd, argument);
    if (!resolved.ok())
        return pathFault(resolved.fault);
    if (!m_folder.existsInside(resolved.path))
        return NotFound;
    // virtualPath is written only on success; callers keep their old value on a refusal.
    virtualPath = resolved.path;
    return {};
}

Reply FileOperations::changeFolder(QString& cwd, const QString& argument) const {
    QString target;
    // CWD with no argument goes to the root.
    const Reply found = existing(cwd, argument.isEmpty() ? QStringLiteral("/") : argument, target);
    if (found.code)
        return found;
    if (!QFileInfo(m_folder.diskPath(target)).isDir())
        return {550, QStringLiteral("不是目录")};
    cwd = target;
    return {250, QStringLiteral("当前目录：%1").arg(target)};
}

Reply FileOperations::makeFolder(const QString& cwd, const QString& argument) const {
    // The right is checked before resolving, as in existing().
    if (!m_rights.createFolder)
        return NoRight;
    const VirtualPath::Result resolved = VirtualPath::resolve(cwd, argument);
    if (!resolved.ok())
        return pathFault(resolved.fault);
    if (!m_folder.creatableInside(resolved.path))
        return {550, QStringLiteral("无法在此创建目录")};
    const QString disk = m_folder.diskPath(resolved.path);
    // exists() follows links, so isSymLink is checked too: a dangling link still takes the name.
    if (QFileInfo::exists(disk) || QFileInfo(disk).isSymLink())
        return {550, QStringLiteral("目录已存在")};
    if (!QDir().mkdir(disk))
        return {550, QStringLiteral("创建目录失败")};
    return {257, quoted(resolved.path) + QStringLiteral(" 已创建")};
}

Reply FileOperations::removeFolder(const QString& cwd, const QString& argument) const {
    QString target;
    if (const Reply refused = existing(m_rights.remove, cwd, argument, target); refused.code)
        return refused;
    const QFileInfo info(m_folder.diskPath(target));
    // The root is never removed. A link to a folder is refused here because isDir follows the
    // link.
    if (target == u"/" || !info.isDir() || info.isSymLink())
        return {550, QStringLiteral("不能删除此目录")};
    // rmdir removes only empty folders; nothing is deleted recursively.
    if (!QDir().rmdir(info.filePath()))
        return {550, QStringLiteral("删除目录失败（目录不为空？）")};
    return {250, QStringLiteral("目录已删除")};
}

Reply FileOperations::deleteFile(const QString& cwd, const QString& argument) const {
    QString target;
    if (const Reply refused = existing(m_rights.remove, cwd, argument, target); refused.code)
        return refused;
    const QFileInfo info(m_folder.diskPath(target));
    // isDir follows links, so a link to a folder is refused here as well.
    if (info.isDir())
        return {550, QStringLiteral("这是目录，请用 RMD")};
    // A link inside the folder is removed itself; what it points to stays.
    if (!QFile::remove(info.filePath()))
        return {550, QStringLiteral("删除文件失败")};
    return {250, QStringLiteral("文件已删除")};
}

Reply FileOperations::size(const QString& cwd, const QString& argument) const {
    QString target;
    // Either the list right or the download right is enough for SIZE, as for MDTM below.
    if (const Reply refused = existing(m_rights.list || m_rights.download, cwd, argument, target);
        refused.code)
        return refused;
    const QFileInfo info(m_folder.diskPath(target));
    if (!info.isFile())
        return {550, QStringLiteral("不是文件")};
    return {213, QString::number(info.size())};
}

Reply FileOperations::modificationTime(const QString& cwd, const QString& argument) const {
    QString target;
    if (const Reply refused = existing(m_rights.list || m_rights.download, cwd, argument, target);
        refused.code)
        return refused;
    const QFileInfo info(m_folder.diskPath(target));
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        return {550, QStringLiteral("无法读取修改时间")};
    return {213, QString::fromLatin1(Listing::timeStamp(modified))};
}

Reply FileOperations::facts(const QString& cwd, const QString& argument) const {
    QString target;
    if (const Reply refused =
            existing(m_rights.list, cwd, argument.isEmpty() ? QStringLiteral(".") : argument, target);
        refused.code)
        return refused;
    QFileInfo info(m_folder.diskPath(target));
    const QByteArray line = Listing::facts(info);
    // MLST names the item by its full path.
    const QByteArray fact = line.left(line.indexOf(' ') + 1) + target.toUtf8();
    return {250, QStringLiteral("项目信息\n") + QString::fromUtf8(fact) + QStringLiteral("\n结束")};
}

Reply FileOperations::renameFrom(const QString& cwd, const QString& argument, QString& from) const {
    QString target;
    if (const Reply refused = existing(m_rights.rename, cwd, argument, target); refused.code)
        return refused;
    // The access folder itself cannot be renamed.
    if (target == u"/")
        return {550, QStringLiteral("不能重命名访问目录")};
    from = target;
    return {350, QStringLiteral("请发送新名称（RNTO）")};
}

Reply FileOperations::renameTo(const QString& cwd, const QString& from, const QString& argument) const {
    // RNTO is a separate command, so the right is checked again.
    if (!m_rights.rename)
        return NoRight;
    const VirtualPath::Result resolved = VirtualPath::resolve(cwd, argument);
    if (!resolved.ok())
        return pathFault(resolved.fault);
    if (!m_folder.creatableInside(resolved.path))
        return {550, QStringLiteral("无法重命名到此位置")};
    const QString source = m_folder.diskPath(from);
    const QString destination = m_folder.diskPath(resolved.path);
    // Over an existing file only for an account that may delete too, and
    // then in one step (rename(2) replaces it atomically), so a new backup
    // takes the old one's name without a moment in which the name is
    // missing or holds a torn file. Never over a folder, nor a folder over
    // anything.
    const QFileInfo existing(destination);
    if (existing.exists() || existing.isSymLink()) {
        // A link to a folder at the destination counts as a file and may be replaced, while a real
        // folder may not. The source check follows links.
        const bool folderInvolved = (existing.isDir() && !existing.isSymLink()) || QFileInfo(source).isDir();
        if (!m_rights.remove || folderInvolved)
            return {550, QStringLiteral("目标已存在")};
    }
    // Refuses moving "/a" into "/a/b". The appended '/' keeps "/ab" from counting as inside "/a".
    if (resolved.path.startsWith(from + u'/'))
        return {550, QStringLiteral("不能把目录移入它自己")};
    // rename(2) itself: Qt's rename never replaces an existing file.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) != 0)
        return {550, QStringLiteral("重命名失败")};
    return {250, QStringLiteral("重命名成功")};
}

Reply FileOperations::listing(const QString& cwd, const QString& argument, ListKind kind,
                              QByteArray& out) const {
    // Options are stripped first, so "LIST -la" lists the current folder.
    const QString path = withoutListOptions(argument);
    QString target;
    if (const Reply refused =
            existing(m_rights.list, cwd, path.isEmpty() ? QStringLiteral(".") : path, target);
        refused.code)
        return refused;
    const QFileInfo info(m_folder.diskPath(target));
    // One moment is used for the whole listing, so every line is judged against the same now.
    const QDateTime now = QDateTime::currentDateTime();
    // Cleared first, so a refusal leaves out empty.
    out.clear();
    if (!info.isDir()) {
        // A single file gives a long line for LIST and its name for NLST, but MLSD is answered
        // with 501.
        if (kind == ListKind::Facts)
            return {501, QStringLiteral("MLSD 只能列出目录")};
        out = kind == ListKind::Long ? Listing::longLine(info, now) : info.fileName().toUtf8() + "\r\n";
        return {};
    }
    QDir dir(info.filePath());
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (Listing::unlistable(entry.fileName()))
            continue;
        // Links that lead out of the folder (or nowhere, or round in a
        // circle) are not shown, nor anything that cannot be looked at: a
        // listing line is made only of what the disk told.
        if (entry.isSymLink() && !m_folder.leadsInside(entry.filePath()))
            continue;
        // exists() is false for a dangling link, and entries whose time cannot be read are skipped
        // too.
        if (!entry.exists() || !entry.lastModified().isValid())
            continue;
        switch (kind) {
        case ListKind::Long:
            out += Listing::longLine(entry, now);
            break;
        case ListKind::Names:
            out += entry.fileName().toUtf8() + "\r\n";
            break;
        case ListKind::Facts:
            out += Listing::facts(entry) + "\r\n";
            break;
        }
    }
    return {};
}

Reply FileOperations::fileToSend(const QString& cwd, const QString& argument, QString& diskPath) const {
    QString target;
    if (const Reply refused = existing(m_rights.download, cwd, argument, target); refused.code)
        return refused;
    const QFileInfo info(m_folder.diskPath(target));
    if (!info.isFile())
        return {550, QStringLiteral("不是文件")};
    // The canonical path resolves a link inside the folder to the file it leads to.
    diskPath = AccessFolder::canonical(info.filePath());
    return {};
}

Reply FileOperations::fileToReceive(const QString& cwd, const QString& argument, QString& diskPath) const {
    if (!m_rights.upload)
        return NoRight;
    const VirtualPath::Result resolved = VirtualPath::resolve(cwd, argument);
    if (!resolved.ok())
        return pathFault(resolved.fault);
    if (!m_folder.creatableInside(resolved.path))
        return {550, QStringLiteral("无法在此位置写入")};
    const QFileInfo info(m_folder.diskPath(resolved.path));
    if (info.isDir())
        return {550, QStringLiteral("同名目录已存在")};
    // An existing link is written through its canonical target; otherwise the plain path is used,
    // which need not exist yet.
    diskPath = info.isSymLink() ? AccessFolder::canonical(info.filePath()) : info.filePath();
    return {};
}

} // namespace yz::ftpd
