#include "access_folder.h"

#include "virtual_path.h"

#include <QFileInfo>

namespace yz::ftpd {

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
    // canonicalFilePath() follows every link on the way and is empty for a
    // dangling one.
    return containsCanonical(QFileInfo(diskPath(virtualPath)).canonicalFilePath());
}

bool AccessFolder::creatableInside(const QString& virtualPath) const {
    if (!isValid() || virtualPath == u"/")
        return false;
    const QFileInfo parent(diskPath(VirtualPath::parent(virtualPath)));
    if (!parent.isDir() || !containsCanonical(parent.canonicalFilePath()))
        return false;
    const QFileInfo item(diskPath(virtualPath));
    if (item.isSymLink())
        return containsCanonical(item.canonicalFilePath()); // dangling: empty, refused
    return true;
}

} // namespace yz::ftpd
