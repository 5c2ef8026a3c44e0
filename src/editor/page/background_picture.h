#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace yz::editor {

// A page's background picture comes from any file the author picks and from
// any .ewd opened, so it is decoded only within bounds: the file is read only
// up to a size, and the picture's dimensions are read from its header before
// a single pixel is allocated.
class BackgroundPicture {
public:
    static constexpr qint64 maxFileBytes = qint64(32) * 1024 * 1024;
    static constexpr int maxSide = 8192;
    static constexpr qint64 maxPixels = qint64(40) * 1000 * 1000;

    // The decoded picture; null when the bytes are no picture (BMP, JPEG,
    // PNG, …) or exceed the bounds.
    static QImage decode(const QByteArray& bytes);

    // The file's bytes when it holds a picture decode() accepts; empty
    // otherwise (missing, a folder, empty, too large, not a picture).
    static QByteArray readFile(const QString& path);
};

} // namespace yz::editor
