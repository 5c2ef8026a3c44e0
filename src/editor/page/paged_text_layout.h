#pragma once

#include "editor/page/block_box.h"
#include "editor/page/page_pager.h"
#include "editor/page/table_box.h"

#include <QAbstractTextDocumentLayout>
#include <QBasicTimer>
#include <memory>
#include <vector>

namespace yz::editor {

// The layout of a sheet on its pages. Qt's own document layout lays out
// again every table after an edit, and walks every paragraph after it, so a
// key press near the start of a long chapter with tables cost tens of
// milliseconds. This one keeps each paragraph's and each table's lines
// between edits: an edit breaks only the paragraph or table it touched into
// lines again, and what follows is only moved, or not even that when the
// edit left the height alone.
//
// It places text as Qt's layout does (margins, line heights, the foot of
// each page), so pages break where they did. It knows paragraphs, lists,
// pictures and tables in the page's own flow; a sheet that holds anything
// else (a frame of its own, a table inside a table, a float) is told with
// cannotLayOut(), and its owner hands it back to Qt's layout.
class PagedTextLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)

public:
    explicit PagedTextLayout(QTextDocument* document);
    ~PagedTextLayout() override;

    // Gives `document` this layout; should it ever hold what this layout
    // cannot place, it goes back to Qt's own, with no change announced to
    // those who count or save the text, and documentLayoutChanged() then.
    static void install(QTextDocument* document);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    int cursorWidth() const { return m_cursorWidth; }
    void setCursorWidth(int width) { m_cursorWidth = width; }

Q_SIGNALS:
    void cannotLayOut();

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Item {
        int start = 0; // the item's first position in the document
        BlockBox block;
        std::unique_ptr<TableBox> table;
        // What the item was placed from last time; when an item after an
        // edit meets the same again, nothing after it moves.
        qreal fromY = -1;
        qreal fromMargin = 0;
        int fromKind = -1;
        qreal top = 0, end = 0;
        qreal flowEnd = 0; // where the next item starts, before its margin
    };

    void readPage();
    void layOutAll();
    // Lays out and places the next `count` items not laid out yet.
    void layOutMore(size_t count);
    void layOutFor(qint64 milliseconds);
    void ensureItem(size_t index) const;
    void ensureY(qreal y) const;
    void ensureAll() const;
    // Items for the document's positions [from, to), which must begin and
    // end on item boundaries.
    std::vector<Item> itemsFor(int from, int to, bool* supported) const;
    void layOutItem(Item& item);
    // Puts fresh items for what items [first, last] held, shifting those
    // after by `delta`; returns how many came in.
    size_t replaceItems(size_t first, size_t last, int delta, bool layOut);
    // Tells the owner once that the sheet holds what this layout cannot place.
    void handBackUnless(bool supported);
    int pagesFor(qreal height) const;
    // Puts items from `first` on; returns the index of the first item that
    // did not move (size when all moved).
    size_t placeFrom(size_t first, size_t lastChanged);
    size_t itemAt(int position) const;
    size_t itemAtY(qreal y) const;
    const BlockBox* boxFor(const QTextBlock& block) const;
    void reportSize();

    std::vector<Item> m_items;
    size_t m_laidOut = 0; // the first items, laid out and placed
    QBasicTimer m_steps;
    PagePager m_pager;
    qreal m_left = 0, m_width = 0, m_pageWidth = 0, m_top = 0, m_bottom = 0;
    qreal m_end = 0;
    qreal m_reportedEnd = 0; // how far the pages were last repainted for growth
    QSizeF m_reportedSize;
    int m_cursorWidth = 1;
    bool m_unsupported = false;
};

} // namespace yz::editor
