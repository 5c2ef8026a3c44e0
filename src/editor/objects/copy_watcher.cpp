#include "editor/objects/copy_watcher.h"

#include "editor/objects/embedded_file.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace yz::editor {

CopyWatcher::CopyWatcher(QObject* parent)
    : QObject(parent), m_watcher(new QFileSystemWatcher(this)), m_quiet(new QTimer(this)) {
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(quietMs);
    connect(m_quiet, &QTimer::timeout, this, &CopyWatcher::check);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &CopyWatcher::touched);
    // A save that writes a new file and renames it over the copy ends the
    // file's watch; its folder (one per copy) tells of it.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        for (auto it = m_known.cbegin(); it != m_known.cend(); ++it)
            if (QFileInfo(it.key()).absolutePath() == folder)
                touched(it.key());
    });
}

void CopyWatcher::watch(const QString& path, const QByteArray& bytes) {
    m_known.insert(path, bytes);
    m_watcher->addPath(path);
    m_watcher->addPath(QFileInfo(path).absolutePath());
}

void CopyWatcher::settle(const QString& path, const QByteArray& bytes) {
    if (m_known.contains(path))
        m_known.insert(path, bytes);
}

void CopyWatcher::touched(const QString& path) {
    if (!m_known.contains(path))
        return;
    // Watch the file anew: after a rename over it the old watch is gone.
    if (QFileInfo::exists(path) && !m_watcher->files().contains(path))
        m_watcher->addPath(path);
    m_dirty.insert(path, true);
    m_quiet->start();
}

void CopyWatcher::check() {
    const QList<QString> paths = m_dirty.keys();
    m_dirty.clear();
    for (const QString& path : paths) {
        const EmbeddedFile::Loaded now = EmbeddedFile::load(path);
        // Half-written or gone: the next change says more.
        if (now.status != EmbeddedFile::Status::Ok || now.bytes == m_known.value(path))
            continue;
        Q_EMIT changed(path, now.bytes);
    }
}

} // namespace yz::editor
