/*
 * Paints every object kind from its properties and an ObjectLook. paint() saves the painter, sets
 * a black 1.5-pixel pen with no brush, dispatches on the kind, then restores the painter, so no
 * pen, font or transform reaches the caller. Pictures, icons, text frames and charts come from the
 * given look, or from one made here when none is given; circles, stars, arcs, buttons, seals and
 * watermarks are drawn from geometry and properties alone. The helpers share the star shape, the
 * seal colour and fonts sized in pixels. Kinds without a case are drawn as a plain rectangle.
 */
#include "editor/objects/object_painter.h"

#include "editor/editor_document.h"
#include "editor/objects/chart_painter.h"
#include "editor/objects/embedded_file.h"
#include "editor/objects/object_look.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QtMath>

namespace yz::editor {

namespace {

const QColor kSealRed(0xD0, 0x10, 0x10);

// A missing or empty "text" property falls back to the kind's default words.
QString text(const EwdObject& object, const QString& fallback) {
    const QString value = object.properties.value(QStringLiteral("text")).toString();
    return value.isEmpty() ? fallback : value;
}

// Ten points every 36 degrees alternate between the outer radius and 0.382 of it. They start
// straight up (-90°, since y grows downward), giving a five-pointed star centred in rect and sized
// to its smaller side.
QPolygonF starPolygon(const QRectF& rect) {
    QPolygonF star;
    const QPointF centre = rect.center();
    const qreal outer = std::min(rect.width(), rect.height()) / 2;
    const qreal inner = outer * 0.382;
    for (int i = 0; i < 10; ++i) {
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const qreal radius = i % 2 == 0 ? outer : inner;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return star;
}

// Rounds down to whole pixels and keeps at least 1, so tiny boxes still get a usable font; for
// example, 0.4 becomes 1.
QFont fontOfSize(qreal pixels) {
    QFont font = EditorDocument::defaultFont();
    font.setPixelSize(std::max(1, int(pixels)));
    return font;
}

// Draws a ring inset 2 pixels in the largest centred square, a filled star of a bit under a third
// of the side in the middle, then the words arced around the top.
void paintRoundSeal(QPainter* painter, const EwdObject& object, const QRectF& rect) {
    const qreal side = std::min(rect.width(), rect.height());
    QRectF circle(0, 0, side, side);
    circle.moveCenter(rect.center());
    // The pen width grows with the seal: a side of 200 gives 5 pixels, and any side under 80 stays
    // at 2.
    painter->setPen(QPen(kSealRed, std::max<qreal>(2, side / 40)));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(circle.adjusted(2, 2, -2, -2));
    painter->setBrush(kSealRed);
    painter->setPen(Qt::NoPen);
    QRectF starRect(0, 0, side / 3.5, side / 3.5);
    starRect.moveCenter(circle.center());
    painter->drawPolygon(starPolygon(starRect));
    // The words run clockwise along the upper rim.
    const QString words = text(object, QStringLiteral("砚舟专用章"));
    // Characters sit at 72 % of the radius, inside the ring.
    const qreal radius = side / 2 * 0.72;
    // About thirty-six degrees a character, never more than most of the rim.
    const qreal span = std::min<qreal>(260.0, 36.0 * words.size());
    painter->setPen(kSealRed);
    painter->setFont(fontOfSize(side / 7));
    const QFontMetricsF metrics(painter->font());
    for (int i = 0; i < words.size(); ++i) {
        // Each character takes the middle of its equal share of a span centred on straight up.
        // Example: five characters give a span of 180, so the angles are -162, -126, -90, -54 and
        // -18. Rotating by angle + 90 turns the glyph to face outward, and moving up by radius
        // puts it on the rim.
        const qreal angle = -90 - span / 2 + span * (i + 0.5) / words.size();
        painter->save();
        painter->translate(circle.center());
        painter->rotate(angle + 90);
        painter->translate(0, -radius);
        const QString ch = words.mid(i, 1);
        // Centred on the rim point horizontally by half its advance, and vertically by half the
        // ascent.
        painter->drawText(QPointF(-metrics.horizontalAdvance(ch) / 2, metrics.ascent() / 2), ch);
        painter->restore();
    }
}

// A white box with the current pen as border, then the laid-out text clipped one pixel inside so
// it never covers the border.
void paintTextFrame(QPainter* painter, const ObjectLook& look, const QRectF& rect) {
    painter->setBrush(Qt::white);
    painter->drawRect(rect);
    if (!look.text)
        return;
    painter->save();
    painter->setClipRect(rect.adjusted(1, 1, -1, -1), Qt::IntersectClip);
    painter->translate(rect.topLeft());
    // The cached layout is redone only when the box width changed, for example after a resize,
    // because the look was made at the width the box had then.
    if (!qFuzzyCompare(look.text->textWidth(), rect.width()))
        look.text->setTextWidth(rect.width());
    look.text->drawContents(painter, QRectF(QPointF(), rect.size()));
    painter->restore();
}

// The file type's icon with the file's name under it, like a file on a
// desktop.
void paintEmbedded(QPainter* painter, const EwdObject& object, const ObjectLook& look, const QRectF& rect) {
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    const QFont font = fontOfSize(12);
    const QFontMetricsF metrics(font);
    // Divided by the pixmap's device pixel ratio so a high-density icon draws at its logical size.
    const QSizeF icon = QSizeF(look.icon.size()) / look.icon.devicePixelRatio();
    const qreal block = icon.height() + 4 + metrics.height();
    // The icon, a 4-pixel gap and one line of text are centred vertically as one block. When the
    // box is too short, the block starts at the top and the clip cuts off the bottom.
    const qreal top = rect.top() + std::max<qreal>(0, (rect.height() - block) / 2);
    painter->drawPixmap(QRectF(QPointF(rect.center().x() - icon.width() / 2, top), icon), look.icon,
                        QRectF(look.icon.rect()));
    painter->setFont(font);
    painter->setPen(Qt::black);
    // The name is shortened in the middle to fit, keeping 2 pixels free on each side.
    const QString name = metrics.elidedText(EmbeddedFile::name(object), Qt::ElideMiddle, rect.width() - 4);
    painter->drawText(QRectF(rect.left(), top + icon.height() + 4, rect.width(), metrics.height()),
                      Qt::AlignHCenter | Qt::AlignTop, name);
    painter->restore();
}

} // namespace

void ObjectPainter::paint(QPainter* painter, const EwdObject& object, const QRectF& rect,
                          const ObjectLook* given) {
    // A look is built only when the caller gave none, so views that cache looks pay nothing here.
    ObjectLook made;
    if (!given)
        made = ObjectLook::of(object, rect.size());
    const ObjectLook& look = given ? *given : made;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::black, 1.5));
    painter->setBrush(Qt::NoBrush);
    switch (object.kind) {
    case Button:
        painter->setBrush(QColor(0xE8, 0xE8, 0xE8));
        painter->drawRoundedRect(rect, 4, 4);
        // The caption's height is 45 % of the button's height.
        painter->setFont(fontOfSize(rect.height() * 0.45));
        painter->drawText(rect, Qt::AlignCenter, text(object, QStringLiteral("按钮")));
        break;
    case Circle:
        painter->drawEllipse(rect);
        break;
    case RoundSeal:
        paintRoundSeal(painter, object, rect);
        break;
    case Arc: {
        const int start = object.properties.value(QStringLiteral("startAngle")).toInt();
        const int end = object.properties.value(QStringLiteral("endAngle")).toInt();
        const int type = object.properties.value(QStringLiteral("arcType")).toInt();
        // Degrees counter-clockwise from three o'clock, in sixteenths.
        const int startQt = start * 16;
        // The span is end minus start, so an end below start draws clockwise. For example, 0 to 90
        // degrees gives 0 and 1440.
        const int spanQt = (end - start) * 16;
        // arcType 1 draws a pie slice, 0 a chord, and any other value only the curve.
        if (type == 1)
            painter->drawPie(rect, startQt, spanQt);
        else if (type == 0)
            painter->drawChord(rect, startQt, spanQt);
        else
            painter->drawArc(rect, startQt, spanQt);
        break;
    }
    case Picture:
        // A picture that did not decode shows as an empty frame.
        if (look.picture.isNull())
            painter->drawRect(rect);
        else
            painter->drawImage(rect, look.picture);
        break;
    case Star:
        painter->setBrush(QColor(0xF0, 0xC0, 0x20));
        painter->drawPolygon(starPolygon(rect));
        break;
    case SquareSeal: {
        // The border is a 25th of the width, at least 2 pixels.
        painter->setPen(QPen(kSealRed, std::max<qreal>(2, rect.width() / 25)));
        painter->drawRect(rect.adjusted(2, 2, -2, -2));
        const QString words = text(object, QStringLiteral("砚舟之印"));
        painter->setFont(fontOfSize(rect.height() * 0.36));
        const QRectF inner =
            rect.adjusted(rect.width() * 0.1, rect.height() * 0.1, -rect.width() * 0.1, -rect.height() * 0.1);
        // Seal words read top to bottom, right column first.
        for (int i = 0; i < std::min<qsizetype>(4, words.size()); ++i) {
            // Indices 0 and 1 fill the right column from top to bottom, and 2 and 3 the left
            // column. Characters beyond four are not drawn.
            const int column = 1 - i / 2, row = i % 2;
            const QRectF cell(inner.left() + column * inner.width() / 2,
                              inner.top() + row * inner.height() / 2, inner.width() / 2, inner.height() / 2);
            painter->drawText(cell, Qt::AlignCenter, words.mid(i, 1));
        }
        break;
    }
    case TextFrame:
        paintTextFrame(painter, look, rect);
        break;
    case Watermark: {
        // The words are half the box height, light grey and partly transparent, and turned 30
        // degrees anticlockwise about the box centre. The text rectangle is centred on that point
        // and twice the box, so long words still centre there.
        QFont font = fontOfSize(rect.height() * 0.5);
        painter->setFont(font);
        painter->setPen(QColor(0xC0, 0xC0, 0xC0, 0xA0));
        painter->translate(rect.center());
        painter->rotate(-30);
        const QRectF centred(-rect.width(), -rect.height(), rect.width() * 2, rect.height() * 2);
        painter->drawText(centred, Qt::AlignCenter, text(object, QStringLiteral("砚舟")));
        break;
    }
    case Chart:
        ChartPainter::paint(painter, look.chart, rect);
        break;
    case Embedded:
        paintEmbedded(painter, object, look, rect);
        break;
    // Table, and any kind without a look of its own, gets a plain rectangle.
    default:
        painter->drawRect(rect);
        break;
    }
    painter->restore();
}

} // namespace yz::editor
