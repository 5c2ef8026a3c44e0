/*
 * Builds every data path from one run directory by joining strings with '/'. Only exists() touches
 * the disk. Each accessor goes through inData() and root(), so every path follows the run
 * directory.
 */
#include "data_dir.h"

#include <QFileInfo>

namespace yz {

// Trailing slashes are dropped so joins do not double them; for example "/opt/app//" becomes
// "/opt/app". A lone "/" is kept because the loop stops at size 1.
DataDir::DataDir(const QString& runDir) : m_runDir(runDir) {
    while (m_runDir.size() > 1 && m_runDir.endsWith(QLatin1Char('/')))
        m_runDir.chop(1);
}

QString DataDir::root() const {
    return join(m_runDir, QStringLiteral("砚舟"));
}
QString DataDir::inData(const QString& relative) const {
    return join(root(), relative);
}
QString DataDir::books() const {
    return inData(QStringLiteral("书籍"));
}
QString DataDir::backups() const {
    return inData(QStringLiteral("备份"));
}
QString DataDir::skins() const {
    return inData(QStringLiteral("底图包"));
}
QString DataDir::skinSources() const {
    return inData(QStringLiteral("底图包地址.ini"));
}
QString DataDir::tallyFile() const {
    return inData(QStringLiteral("字配.ini"));
}
QString DataDir::cloudAccountFile() const {
    return inData(QStringLiteral("配置0.ini"));
}
QString DataDir::localAccountFile() const {
    return inData(QStringLiteral("配置1.ini"));
}
QString DataDir::localPasswordFile() const {
    return inData(QStringLiteral("配置2.ini"));
}
QString DataDir::helpFile() const {
    return inData(QStringLiteral("帮助文件.txt"));
}
QString DataDir::ftpServerProgram() const {
    return inData(QStringLiteral("FTP本地服务器.exe"));
}
QString DataDir::booksArchive() const {
    return inData(QStringLiteral("shuji.zip"));
}
QString DataDir::downloadedArchive() const {
    return inData(QStringLiteral("书籍.zip"));
}

QString DataDir::writingHistory() const {
    return inData(QStringLiteral("写作记录.txt"));
}
QString DataDir::sittingHistory() const {
    return inData(QStringLiteral("小黑屋记录.txt"));
}
QString DataDir::sensitiveWords() const {
    return inData(QStringLiteral("敏感词.txt"));
}
QString DataDir::drafts() const {
    return inData(QStringLiteral("草稿"));
}
QString DataDir::recycleBin() const {
    return inData(QStringLiteral("回收站"));
}
QString DataDir::typingJournal() const {
    return inData(QStringLiteral("即时记录.yzj"));
}
QString DataDir::lastDocumentFile() const {
    // The 设置 subfolder is part of the relative path; nothing here creates it.
    return inData(QStringLiteral("设置/上次文档.ini"));
}
QString DataDir::replaceRecord() const {
    return inData(QStringLiteral("设置/全书替换记录.json"));
}

QString DataDir::join(const QString& base, const QString& part) {
    // No normalising: joining "a" with "" gives "a/", and joining "a/" with "b" gives "a//b".
    return base + QLatin1Char('/') + part;
}

bool DataDir::exists(const QString& path) {
    // An empty path, or one ending in either separator, counts as missing before the disk is
    // asked, so a join with an empty part never matches the folder it was joined to.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return false;
    return QFileInfo::exists(path);
}

} // namespace yz
