#pragma once

#include "editor/ewd/ewd_content.h"
#include "editor/objects/chart_data.h"

#include <QImage>
#include <QPixmap>
#include <QSizeF>
#include <memory>

class QTextDocument;

namespace yz::editor {

// The parts of an object's drawing that cost time to make: a picture
// decoded, a file type's icon looked up, a text frame's rich text laid out,
// a chart's data read. The view makes one per object it shows, so a repaint
// only draws.
struct ObjectLook {
    QImage picture;                      // picture objects
    QPixmap icon;                        // embedded files
    std::shared_ptr<QTextDocument> text; // text frames
    ChartData chart;                     // charts

    static ObjectLook of(const EwdObject& object, const QSizeF& size);
    // A text frame's words as a document of the frame's width: its rich text,
    // or the plain words of frames from before there was rich text.
    static std::unique_ptr<QTextDocument> frameText(const EwdObject& object, qreal width);
    static QString frameHtml(const EwdObject& object);
    static int iconSide(const QSizeF& size);
};

} // namespace yz::editor
