#pragma once

#include <QObject>
#include <QTextObjectInterface>

namespace yz::editor {

// Pictures in the text for the sheet's own layout: drawn from the document's
// resources (where the file's pictures are put when it opens), at the size
// the picture's format asks for or its own.
class ImageObjectHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit ImageObjectHandler(QObject* parent = nullptr);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;
};

} // namespace yz::editor
