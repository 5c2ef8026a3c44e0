#pragma once

#include "sensitive_words.h"

#include <QGraphicsObject>
#include <QList>
#include <QPointer>
#include <QRectF>

class QTextDocument;

namespace yz::publish {

// Marks over the words found in the page: translucent boxes drawn on the
// text item (a child of it, so they follow zoom and scrolling). Nothing is
// written into the document, so the marks never reach a saved file or the
// undo history.
class SensitiveMarks : public QGraphicsObject {
    Q_OBJECT
public:
    explicit SensitiveMarks(QGraphicsItem* textItem);

    void show(QTextDocument* text, const QList<SensitiveWords::Match>& matches);
    void clear();
    const QList<QRectF>& boxes() const { return m_boxes; }

    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QList<QRectF> m_boxes;
    QRectF m_bounds;
};

} // namespace yz::publish
