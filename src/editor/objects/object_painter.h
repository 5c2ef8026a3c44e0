#pragma once

#include "editor/ewd/ewd_content.h"

class QPainter;

namespace yz::editor {

struct ObjectLook;

// Draws one floating object into its rectangle (pixels at 100 %), the same
// on screen, in page images and on paper.
class ObjectPainter {
public:
    // The editor's object kinds that have a look of their own.
    enum Kind {
        Button = 0,
        Circle = 1,
        RoundSeal = 2,
        Arc = 3,
        Picture = 11,
        Star = 13,
        SquareSeal = 18,
        Table = 21,
        TextFrame = 23,
        Watermark = 24,
        Chart = 25,
        Embedded = 26,
    };

    // `look`: what the view made ready for this object (its picture, icon,
    // text or chart); made here, within bounds, when not given.
    static void paint(QPainter* painter, const EwdObject& object, const QRectF& rect,
                      const ObjectLook* look = nullptr);
    // 0.1 mm to pixels at 96 dpi and back.
    static qreal toPixels(qreal tenthsMm) { return tenthsMm / 254.0 * 96.0; }
    static qreal toTenthsMm(qreal pixels) { return pixels * 254.0 / 96.0; }
};

} // namespace yz::editor
