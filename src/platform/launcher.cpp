/*
 * Opens addresses and files through QDesktopServices, or, in RecordingLauncher, only records them.
 */
#include "launcher.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace yz {

bool Launcher::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool Launcher::openFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool RecordingLauncher::openFile(const QString& path) {
    // A missing file is refused before recording, so files() lists only paths that existed.
    if (!QFileInfo(path).isFile())
        return false;
    m_files.append(path);
    return !m_nothingOpens;
}

} // namespace yz
