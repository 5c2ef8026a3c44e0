#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class QGraphicsTextItem;
class QTextDocument;

namespace yz::editor {

// Keeps the repaint after a key to what the key changed. The text layout asks
// for everything from the changed paragraph's top to the end of the document
// whenever no later paragraph bounds the change, as at the end of a chapter,
// where authors type: on a page that is the whole rest of the page, bottom
// margin included, for every key. This narrows the request to the lines that
// can have changed: from the line before the edit (a deletion can pull words
// back onto it) to the paragraph's bottom, old or new, whichever is lower.
class TextRepaintLimiter : public QObject {
    Q_OBJECT
public:
    explicit TextRepaintLimiter(QGraphicsTextItem* item);

    // Called whenever the item is given another document.
    void follow(QTextDocument* text);

private:
    QRectF narrowed(const QRectF& rect);

    QGraphicsTextItem* m_item;
    QObject* m_control = nullptr; // the item's own text control
    QPointer<QTextDocument> m_text;
    // The last edit, as the document announced it before laying it out.
    int m_changeFrom = -1;
    int m_changeRevision = -1;
    qreal m_oldBlockBottom = 0;
    int m_blockCount = 0;
};

} // namespace yz::editor
