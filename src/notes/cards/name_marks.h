#pragma once

#include <QGraphicsObject>
#include <QPainterPath>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace yz::notes {

class LiveNames;

// Marks under the card names on the page: drawn on a child of the page's
// text item (so they follow zoom and scrolling) and never written into the
// document, its undo history or a saved file. Only the paragraphs in view
// are drawn, from the per-paragraph matches, so a long chapter costs no more
// than a short one. Resting the pointer on a name shows the card's short
// line; a click on one reports the card (the click still places the caret).
class NameMarks : public QGraphicsObject {
    Q_OBJECT
public:
    NameMarks(QGraphicsItem* textItem, LiveNames* names);
    ~NameMarks() override;

    // What a mark of owner k says when the pointer rests on it.
    void setTips(std::function<QString(int owner)> tip) { m_tip = std::move(tip); }
    // The owner of the mark at a point of the text item; -1 for none.
    int ownerAt(const QPointF& point) const;
    // Boxes (text item coordinates) of the marks of paragraphs first..last.
    QList<QRectF> boxes(int first, int last) const;

    QRectF boundingRect() const override;
    // The marks cover the whole text but are never hit: a click or a look
    // for the item under the pointer finds the text (or an object) below.
    QPainterPath shape() const override { return {}; }
    bool contains(const QPointF&) const override { return false; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    void cardClicked(int owner);

protected:
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    struct Box {
        QRectF rect;
        int owner;
    };
    void boxesOfBlock(int blockNumber, QList<Box>* out) const;
    int blockAt(const QPointF& point) const;
    void watchParent();
    void repaintBlocks(int first, int last);

    QPointer<LiveNames> m_names;
    std::function<QString(int)> m_tip;
    QPointF m_pressAt;
    bool m_pressed = false;
    bool m_watching = false;
    QRectF m_bounds;
};

} // namespace yz::notes
