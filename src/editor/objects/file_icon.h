#pragma once

#include <QPixmap>
#include <QString>

namespace yz::editor {

// The picture that stands for a file of some type: the desktop theme's icon
// for its MIME type, else the style's plain file icon, else a drawn sheet of
// paper with the file's extension on it, so there is always one.
class FileIcon {
public:
    static QPixmap pixmap(const QString& fileName, int side);
    // The drawn sheet of paper, used when the system has no icon at all.
    static QPixmap drawn(const QString& fileName, int side);
};

} // namespace yz::editor
