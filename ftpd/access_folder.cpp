#include "access_folder.h"

#include "virtual_path.h"

#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstdlib>

namespace yz::ftpd {

QString AccessFolder::canonical(const QString& diskPath) {
    // realpath(3) rather than QFileInfo::canonicalFilePath(): the latter
    // gives a path even for links that lead round in a circle, which no
    // one can open, stat or list.
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(diskPath).constData(), resolved))
        return {};
    return QFile::decodeName(resolved);
}

bool AccessFolder::leadsInside(const QString& diskPath) const {
    return containsCanonical(canonical(diskPath));
}

AccessFolder::AccessFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!folder.isEmpty() && info.isDir())
        m_root = info.canonicalFilePath();
}

QString AccessFolder::diskPath(const QString& virtualPath) const {
    if (virtualPath == u"/")
        return m_root;
    return m_root == u"/" ? virtualPath : m_root + virtualPath;
}

bool AccessFolder::containsCanonical(const QString& canonicalPath) const {
    if (m_root.isEmpty() || canonicalPath.isEmpty())
        return false;
    if (m_root == u"/")
        return canonicalPath.startsWith(u'/');
    return canonicalPath == m_root || canonicalPath.startsWith(m_root + u'/');
}

bool AccessFolder::existsInside(const QString& virtualPath) const {
    if (!isValid())
        return false;
    // Every link on the way followed; empty for a dangling or circular one.
    return leadsInside(diskPath(virtualPath));
}

bool AccessFolder::creatableInside(const QString& virtualPath) const {
    if (!isValid() || virtualPath == u"/")
        return false;
    const QFileInfo parent(diskPath(VirtualPath::parent(virtualPath)));
    if (!parent.isDir() || !leadsInside(parent.filePath()))
        return false;
    const QFileInfo item(diskPath(virtualPath));
    if (item.isSymLink())
        return leadsInside(item.filePath()); // dangling or circular: refused
    return true;
}

} // namespace yz::ftpd
