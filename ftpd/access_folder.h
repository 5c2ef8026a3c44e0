#pragma once

#include <QString>

namespace yz::ftpd {

// The folder a login may reach, and the check that keeps every disk access
// inside it. Virtual paths come from VirtualPath; here they meet the disk,
// where a link may lead anywhere: every link is followed and the place it
// reaches must still lie inside the folder.
class AccessFolder {
public:
    explicit AccessFolder(const QString& folder);

    // False when the folder does not exist (nothing can be served then).
    bool isValid() const { return !m_root.isEmpty(); }
    QString root() const { return m_root; }

    // The disk path of a virtual path, links not followed.
    QString diskPath(const QString& virtualPath) const;

    // The item exists and, links followed, lies inside the folder.
    bool existsInside(const QString& virtualPath) const;
    // The item may be created or replaced: its parent folder exists inside,
    // and if the item itself exists (a link perhaps) it lies inside too.
    bool creatableInside(const QString& virtualPath) const;

    // True when a canonical disk path is the root or lies below it. A sibling
    // whose name merely begins with the root's name is outside.
    bool containsCanonical(const QString& canonicalPath) const;
    // The item at a disk path, every link followed, exists and lies inside.
    bool leadsInside(const QString& diskPath) const;

    // The real path with every link followed; empty when there is none
    // (missing, dangling, a circle of links).
    static QString canonical(const QString& diskPath);

private:
    QString m_root; // canonical, no trailing separator except for "/"
};

} // namespace yz::ftpd
