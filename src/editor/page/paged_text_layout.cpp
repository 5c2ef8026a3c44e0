/*
 * Splits the document into a flat list of items, each a top-level paragraph or a top-level table,
 * and keeps them in document order. It breaks each item into lines at the text width and places it
 * down the page flow. Only a prefix of m_laidOut items is laid out and placed. The rest is done in
 * timed slices from a zero-interval timer, or at once when a query (draw, hitTest, the sizes or
 * bounding rects) needs more. On an edit, documentChanged rebuilds only the items the changed
 * range covers, or a single table cell, and placeFrom re-places from the item before until an item
 * starts where it did last time. If the document holds a frame this code cannot place,
 * cannotLayOut is emitted once and install's handler switches the document to Qt's default layout.
 */
#include "editor/page/paged_text_layout.h"

#include "editor/page/image_object_handler.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimerEvent>
#include <algorithm>
#include <climits>
#include <cmath>

namespace yz::editor {

namespace {

// What came just before an item in the flow, kept as fromKind; placeFrom collapses vertical
// margins only between two paragraphs. The header's initial fromKind of -1 matches none of these,
// so an item that was never placed never counts as unchanged.
enum Kind { None = 0, Paragraph = 1, Table = 2 };

// About thirty pages: laid out on the spot, without waiting for the loop.
constexpr int kLaidOutAtOnce = 50000;

// Only a table in the page's own flow with no frames inside is placed here. A plain frame fails
// the cast, and a float or a table holding a table fails the other tests, which makes itemsFor
// mark the document unsupported.
bool supportedFrame(QTextFrame* frame) {
    return qobject_cast<QTextTable*>(frame) && frame->frameFormat().position() == QTextFrameFormat::InFlow &&
           frame->childFrames().isEmpty();
}

} // namespace

PagedTextLayout::PagedTextLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {
    registerHandler(QTextFormat::ImageObject, new ImageObjectHandler(this));
}

PagedTextLayout::~PagedTextLayout() = default;

void PagedTextLayout::install(QTextDocument* document) {
    auto* layout = new PagedTextLayout(document);
    // The connection is queued, so the switch to Qt's layout runs from the event loop after the
    // call that met the unsupported frame has returned, not while this layout is still on the
    // stack.
    connect(
        layout, &PagedTextLayout::cannotLayOut, document,
        [document] {
            // A second queued signal, or a layout already replaced, finds no PagedTextLayout here
            // and does nothing.
            if (!qobject_cast<PagedTextLayout*>(document->documentLayout()))
                return;
            {
                // Qt announces a new layout as a change of the whole text;
                // nothing in it changed, so nobody is told that.
                const QSignalBlocker quiet(document);
                // Clearing the layout and then asking for it makes the document create its default
                // layout.
                document->setDocumentLayout(nullptr);
                document->documentLayout(); // Qt's own, laid out from the start
            }
            // Sent after the blocker ends, so views still learn that the layout object changed.
            Q_EMIT document->documentLayoutChanged();
        },
        Qt::QueuedConnection);
    document->setDocumentLayout(layout);
}

// Derives the text area from the page size and the root frame's margins, border and padding, each
// rounded with halves going up (2.5 becomes 3). A page 800 wide with margins of 20 and no border
// or padding gives m_left 20 and m_width 760; m_width stays at least 1 even when the margins are
// wider than the page. The page height is put on a 1/64-pixel grid: 1122.5197 becomes 71841/64 =
// 1122.515625. A page height of zero or less gives 0.
void PagedTextLayout::readPage() {
    // Qt's layout rounds a frame's margins, border and padding to whole
    // pixels; so does this one, for the lines to break where they did.
    const auto whole = [](qreal value) { return std::floor(value + 0.5); };
    const QTextFrameFormat root = document()->rootFrame()->frameFormat();
    const QSizeF page = document()->pageSize();
    const qreal edge = whole(root.border()) + whole(root.padding());
    m_pageWidth = page.width();
    m_left = whole(root.leftMargin()) + edge;
    m_width = std::max<qreal>(1, page.width() - m_left - whole(root.rightMargin()) - edge);
    m_top = whole(root.topMargin()) + edge;
    m_bottom = whole(root.bottomMargin()) + edge;
    m_pager.height = page.height() > 0 ? std::round(page.height() * 64) / 64 : 0;
    m_pager.top = m_top;
    m_pager.bottom = m_bottom;
}

// Walks the paragraphs from `from` and the root frame's child frames side by side, both in
// document order. A frame that begins at or before the current paragraph takes its place: a table
// becomes one item, any other frame none. The walk then resumes at the first paragraph after the
// frame's last position. Frames that end before `from` are skipped first. `*supported` is only
// ever set to false, so callers start it at true.
std::vector<PagedTextLayout::Item> PagedTextLayout::itemsFor(int from, int to, bool* supported) const {
    std::vector<Item> items;
    // Reserves only for the whole document, where the block count bounds the item count.
    if (from == 0 && to >= document()->characterCount())
        items.reserve(size_t(document()->blockCount()));
    const QList<QTextFrame*> frames = document()->rootFrame()->childFrames();
    qsizetype frame = 0;
    while (frame < frames.size() && frames.at(frame)->lastPosition() < from)
        ++frame;
    QTextBlock block = document()->findBlock(from);
    while (block.isValid() && block.position() < to) {
        if (frame < frames.size() && frames.at(frame)->firstPosition() <= block.position()) {
            QTextFrame* child = frames.at(frame++);
            if (!supportedFrame(child))
                *supported = false;
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                Item item;
                item.start = child->firstPosition();
                item.table = std::make_unique<TableBox>(table);
                items.push_back(std::move(item));
            }
            block = document()->findBlock(child->lastPosition() + 1);
            continue;
        }
        Item item;
        item.start = block.position();
        item.block = BlockBox(block);
        items.push_back(std::move(item));
        block = block.next();
    }
    return items;
}

// Tables and paragraphs both get the full text width; placeFrom later moves a narrower table
// sideways.
void PagedTextLayout::layOutItem(Item& item) {
    const QTextOption defaults = document()->defaultTextOption();
    const qreal indentWidth = document()->indentWidth();
    if (item.table)
        item.table->layOut(m_width, defaults, indentWidth);
    else
        item.block.layOut(m_width, defaults, indentWidth);
}

// Throws every item away and rebuilds the list. m_end restarts at the top margin, so before any
// item is laid out the reported size is only the margins.
void PagedTextLayout::layOutAll() {
    readPage();
    bool supported = true;
    m_items = itemsFor(0, document()->characterCount(), &supported);
    m_laidOut = 0;
    m_end = m_top;
    handBackUnless(supported);
    // A long chapter is laid out a slice at a time from the event loop, so
    // the window answers while the pages grow; whoever needs a part of it
    // sooner lays out that far at once. A short one is done here. (Opening
    // a file lays a sheet out twice, for its text and for its page.)
    if (document()->characterCount() <= kLaidOutAtOnce)
        layOutMore(m_items.size());
    // Records how far the pages were repainted, so the first timer slice repaints from here down.
    m_reportedEnd = m_end;
    if (m_laidOut < m_items.size())
        m_steps.start(0, this);
}

// Works in batches of 32 items and checks the clock only between batches, so a slice can run one
// batch past its budget.
void PagedTextLayout::layOutFor(qint64 milliseconds) {
    QElapsedTimer slice;
    slice.start();
    while (m_laidOut < m_items.size() && slice.elapsed() < milliseconds)
        layOutMore(32);
}

void PagedTextLayout::layOutMore(size_t count) {
    const size_t first = m_laidOut;
    const size_t last = std::min(m_items.size(), first + count);
    for (size_t i = first; i < last; ++i)
        layOutItem(m_items[i]);
    // m_laidOut is raised before placing because placeFrom places items only below it. `last` lies
    // past every index placeFrom visits here, so it never stops early.
    m_laidOut = last;
    // The item before may be an empty paragraph that hides under a table
    // only now known to follow it.
    placeFrom(first > 0 ? first - 1 : 0, last);
}

// Laid out on demand, from a question about the layout: the new size is
// told from the event loop, not from inside the question.
void PagedTextLayout::ensureItem(size_t index) const {
    // The const queries need more of the layout; laying out only fills the cache, so constness is
    // cast away.
    auto* self = const_cast<PagedTextLayout*>(this);
    if (index >= m_laidOut && m_laidOut < m_items.size()) {
        self->layOutMore(index + 1 - m_laidOut);
        // Restarting the timer makes the next timerEvent report the grown size and repaint, which
        // a query must not do from inside itself. It also resumes the slices if items remain.
        self->m_steps.start(0, self);
    }
}

// Lays out 64 items at a time until the flow reaches past y or no item is left.
void PagedTextLayout::ensureY(qreal y) const {
    auto* self = const_cast<PagedTextLayout*>(this);
    if (m_laidOut < m_items.size() && m_end <= y) {
        while (m_laidOut < m_items.size() && m_end <= y)
            self->layOutMore(64);
        self->m_steps.start(0, self);
    }
}

void PagedTextLayout::ensureAll() const {
    // With no items the index is 0 and nothing is laid out.
    ensureItem(m_items.empty() ? 0 : m_items.size() - 1);
}

void PagedTextLayout::timerEvent(QTimerEvent* event) {
    // Other timers are handed to the base class.
    if (event->timerId() != m_steps.timerId())
        return QAbstractTextDocumentLayout::timerEvent(event);
    const qreal before = m_end;
    layOutFor(20);
    if (m_laidOut == m_items.size())
        m_steps.stop();
    reportSize();
    // Repaints from the higher of where this slice began and where the last repaint reached. Items
    // placed in the meantime by ensureItem or ensureY, which do not repaint, are covered this way.
    Q_EMIT update(QRectF(0, std::min(before, m_reportedEnd), qreal(INT_MAX), qreal(INT_MAX)));
    m_reportedEnd = m_end;
}

// Places each item from the state the one before left: y, kind and bottom margin come from item
// first - 1, or are the top margin and no kind when first is 0. Only items below m_laidOut are
// placed. Past lastChanged, an item that meets exactly the y, kind and margin it was last placed
// from ends the walk, since every later item depends only on what precedes it. m_end is then read
// from the last laid-out item as it stands.
size_t PagedTextLayout::placeFrom(size_t first, size_t lastChanged) {
    qreal y = m_top;
    int kind = None;
    qreal margin = 0;
    if (first > 0) {
        const Item& before = m_items[first - 1];
        y = before.flowEnd;
        kind = before.table ? Table : Paragraph;
        margin = before.table ? 0 : before.block.bottomMargin();
    }
    const size_t count = m_laidOut;
    for (size_t i = first; i < count; ++i) {
        Item& item = m_items[i];
        if (i > lastChanged && item.fromY == y && item.fromKind == kind && item.fromMargin == margin) {
            m_end = m_items[count - 1].flowEnd;
            return i;
        }
        item.fromY = y;
        item.fromKind = kind;
        item.fromMargin = margin;
        if (item.table) {
            const QTextFrameFormat format = item.table->table()->frameFormat();
            // A table's page-break flags move it, or whatever follows it, to the top the pager
            // gives for the next page.
            if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                y = m_pager.nextPageTop(y);
            // Placed once to learn its width; a table narrower than the
            // page stands where its alignment puts it.
            qreal x = m_left;
            // Example: a text width of 600 and a table 400 wide leave 200, so a centred table
            // starts 100 right of m_left and a right-aligned one 200 right of it. A table as wide
            // as the text or wider stays at m_left.
            const qreal room = m_width - item.table->width();
            const Qt::Alignment alignment = item.table->table()->format().alignment();
            if (room > 0 && (alignment & Qt::AlignRight))
                x += room;
            else if (room > 0 && (alignment & Qt::AlignHCenter))
                x += room / 2;
            y = item.table->place(x, y, m_pager);
            // The top comes from the table itself, since place moves a table whose first row does
            // not fit to the next page.
            item.top = item.table->rect().top();
            item.end = y;
            if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
                y = m_pager.nextPageTop(y);
            kind = Table;
            margin = 0;
        } else {
            BlockBox& block = item.block;
            if (block.breaksBefore())
                y = m_pager.nextPageTop(y);
            // start is where the paragraph began, before its margin, so a hidden empty paragraph
            // can give that point back to the flow.
            const qreal start = y;
            // After a bottom margin of 6, a top margin of 10 gives a gap of 10, not 16. The
            // document's first paragraph, and one right after a table, get no top margin.
            if (kind == Paragraph)
                y += std::max(block.topMargin(), margin);
            item.top = y;
            y = block.place(m_left, y, m_pager);
            item.end = y;
            if (i + 1 < count && m_items[i + 1].table && block.hidesBeforeTable()) {
                // An empty paragraph right before a table lies hidden
                // under the table's top.
                y = start + std::max(kind == Paragraph ? margin : 0, block.topMargin());
            } else if (kind == Table && block.isEmpty()) {
                // So does an empty one right after it, at its foot.
                const QRectF table = m_items[i - 1].table->rect();
                // Its foot is set on the table's foot at the table's right edge, and y goes back
                // to start, so it takes no room in the flow; item.end covers the table's foot for
                // repaints.
                block.moveTo(QPointF(table.right(), table.bottom() - block.rect().height()));
                item.top = block.topLeft().y();
                item.end = table.bottom();
                y = start;
            }
            if (block.breaksAfter())
                y = m_pager.nextPageTop(y);
            kind = Paragraph;
            margin = block.bottomMargin();
        }
        // flowEnd can differ from end: a page break after the item moves it down, and the hidden
        // empty paragraphs leave it at or near their start.
        item.flowEnd = y;
    }
    m_end = count ? m_items[count - 1].flowEnd : m_top;
    // Returning the size tells documentChanged that the flow never settled.
    return m_items.size();
}

// Binary search on start, which rises along the list. With items starting at 0, 12 and 40,
// positions 12 and 39 both give 1; a position before the first start gives 0.
size_t PagedTextLayout::itemAt(int position) const {
    // The last item that starts at or before `position`.
    auto it = std::upper_bound(m_items.begin(), m_items.end(), position,
                               [](int at, const Item& item) { return at < item.start; });
    return it == m_items.begin() ? 0 : size_t(it - m_items.begin() - 1);
}

// Relies on flowEnd never falling along the laid-out items. With flowEnds of 100 and 220, y = 100
// gives index 1, since an item ending exactly at y lies above it. A y below every flow gives the
// last laid-out item, and with none laid out the result is 0.
size_t PagedTextLayout::itemAtY(qreal y) const {
    // Among the items laid out, the first whose part of the flow reaches
    // below y.
    const auto end = m_items.begin() + qsizetype(m_laidOut);
    auto it = std::upper_bound(m_items.begin(), end, y,
                               [](qreal at, const Item& item) { return at < item.flowEnd; });
    if (it == end)
        return m_laidOut > 0 ? m_laidOut - 1 : 0;
    return size_t(it - m_items.begin());
}

// The page geometry is read again first. If it changed, or there are no items, or the edit
// replaced the whole text, everything is laid out from scratch. Otherwise the items covering the
// old range from to from + charsRemoved are rebuilt, or for an edit inside one table cell only
// that cell. Then the flow is re-placed from the item before and only the part that moved is
// repainted.
void PagedTextLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    if (m_unsupported)
        return; // handed back to Qt's layout soon; nothing to place till then
    const int length = document()->characterCount();
    const qreal oldPageWidth = m_pageWidth, oldLeft = m_left, oldWidth = m_width, oldTop = m_top,
                oldBottom = m_bottom, oldPage = m_pager.height;
    readPage();
    const bool samePage = oldPageWidth == m_pageWidth && oldLeft == m_left && oldWidth == m_width &&
                          oldTop == m_top && oldBottom == m_bottom && oldPage == m_pager.height;
    // characterCount includes the final paragraph separator, so adding at least length - 1
    // characters at the start means the whole text is new.
    if (m_items.empty() || !samePage || (from <= 0 && charsAdded >= length - 1)) {
        layOutAll();
        reportSize();
        Q_EMIT update(QRectF(0, 0, qreal(INT_MAX), qreal(INT_MAX)));
        return;
    }

    const int delta = charsAdded - charsRemoved;
    // The item starts are still the old ones here, which matches from and from + charsRemoved,
    // both old positions.
    const size_t first = itemAt(from);
    const size_t last = itemAt(from + charsRemoved);
    if (first >= m_laidOut) {
        // Not laid out yet: only the items change; the steps will come.
        replaceItems(first, last, delta, false);
        return;
    }
    // Laying out up to the last touched item puts every replaced item in the laid-out prefix,
    // which the change to m_laidOut below relies on.
    ensureItem(last);
    size_t lastChanged = first;
    Item& only = m_items[first];
    // Taken only when the edit stays in one table item, the frame at `from` is still that table,
    // and the table accepts a cell-only layout; any other case rebuilds the items.
    if (first == last && only.table &&
        only.table->table() == qobject_cast<QTextTable*>(document()->frameAt(from)) &&
        only.table->layOutCell(from, from + charsAdded, document()->defaultTextOption(),
                               document()->indentWidth())) {
        // An edit inside one cell: the table keeps its other cells' lines.
        for (size_t i = first + 1; i < m_items.size(); ++i)
            m_items[i].start += delta;
    } else {
        const size_t count = replaceItems(first, last, delta, true);
        // Example: with 10 items laid out, replacing items 3 and 4 by 3 fresh ones leaves 11 laid
        // out.
        m_laidOut = m_laidOut + count - (last - first + 1);
        // When no fresh item came in, the item before counts as the last one changed.
        lastChanged = count > 0 ? first + count - 1 : (first == 0 ? 0 : first - 1);
    }

    const size_t placeStart = first > 0 ? first - 1 : 0;
    // The repaint starts at the higher of where the item before was drawn and where its flow
    // began.
    qreal top =
        placeStart < m_items.size() ? std::min(m_items[placeStart].top, m_items[placeStart].fromY) : 0;
    const qreal oldDocumentEnd = m_end;
    const size_t still = placeFrom(placeStart, lastChanged);
    reportSize();
    // If the flow never settled or the document's end moved, everything below top is repainted.
    // Otherwise only the band from top down to the lowest moved item is repainted, reaching at
    // least where the settled item begins.
    if (still >= m_items.size() || m_end != oldDocumentEnd) {
        Q_EMIT update(QRectF(0, top, qreal(INT_MAX), qreal(INT_MAX)));
    } else {
        qreal bottom = m_items[still].fromY;
        for (size_t i = placeStart; i < still; ++i) {
            top = std::min(top, m_items[i].top);
            bottom = std::max(bottom, m_items[i].end);
        }
        Q_EMIT update(QRectF(0, top, qreal(INT_MAX), bottom - top));
    }
}

// Rebuilds the range from item first's start to where item last + 1 starts, or to the old end of
// the document, and adds delta to get the new end. Example: items at 0, 10 and 25 with three
// characters typed at 12 give first = last = 1, a rebuild of positions 10 to 28, and the item at
// 25 moving to 28. With layOut false the fresh items wait for the timer.
size_t PagedTextLayout::replaceItems(size_t first, size_t last, int delta, bool layOut) {
    const int oldEnd =
        last + 1 < m_items.size() ? m_items[last + 1].start : document()->characterCount() - delta;
    bool supported = true;
    std::vector<Item> fresh = itemsFor(m_items[first].start, oldEnd + delta, &supported);
    if (layOut)
        for (Item& item : fresh)
            layOutItem(item);
    const size_t count = fresh.size();
    m_items.erase(m_items.begin() + qsizetype(first), m_items.begin() + qsizetype(last) + 1);
    m_items.insert(m_items.begin() + qsizetype(first), std::make_move_iterator(fresh.begin()),
                   std::make_move_iterator(fresh.end()));
    for (size_t i = first + count; i < m_items.size(); ++i)
        m_items[i].start += delta;
    handBackUnless(supported);
    return count;
}

// m_unsupported makes the signal go out at most once, and documentChanged ignores edits from then
// on.
void PagedTextLayout::handBackUnless(bool supported) {
    if (supported || m_unsupported)
        return;
    m_unsupported = true;
    Q_EMIT cannotLayOut();
}

// A flow 2300 high on pages of 1122.5 needs ceil(2.05) = 3 pages. The result is never below 1.
int PagedTextLayout::pagesFor(qreal height) const {
    return m_pager.paged() ? std::max(1, int(std::ceil(height / m_pager.height))) : 1;
}

// Both signals go out only on a real change, so slices that add nothing stay quiet.
void PagedTextLayout::reportSize() {
    // As far as laid out: the pages grow while a long chapter is laid out.
    const QSizeF size(m_pageWidth, m_end + m_bottom);
    if (size != m_reportedSize) {
        m_reportedSize = size;
        Q_EMIT documentSizeChanged(size);
        Q_EMIT pageCountChanged(pagesFor(size.height()));
    }
}

// Lays out as far as the clip reaches, or everything when there is no clip, and then draws from
// the item at the clip's top downwards.
void PagedTextLayout::draw(QPainter* painter, const PaintContext& context) {
    const QRectF clip = context.clip;
    if (clip.isValid())
        ensureY(clip.bottom());
    else
        ensureAll();
    if (m_laidOut == 0)
        return;
    size_t i = clip.isValid() ? itemAtY(clip.top()) : 0;
    // Starts one item earlier as well, so an item that reaches into the clip from just above is
    // not missed.
    if (i > 0)
        --i;
    for (; i < m_laidOut; ++i) {
        const Item& item = m_items[i];
        // Stops at the first item that lies below the clip both in its drawing and in its flow.
        if (clip.isValid() && item.top > clip.bottom() && item.fromY > clip.bottom())
            break;
        if (item.table)
            item.table->draw(painter, context, m_cursorWidth);
        else
            item.block.draw(painter, context, m_cursorWidth);
    }
}

// Lays out down to the point and asks the item whose flow covers its y. With ExactHit, a point
// outside that item's box gives -1; otherwise the item picks the nearest position. The result is
// kept between 0 and characterCount - 1.
int PagedTextLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    ensureY(point.y());
    if (m_laidOut == 0)
        return accuracy == Qt::ExactHit ? -1 : 0;
    const Item& item = m_items[itemAtY(point.y())];
    const QRectF area = item.table ? item.table->rect() : item.block.rect();
    if (accuracy == Qt::ExactHit && !area.contains(point))
        return -1;
    const int position = item.table ? item.table->hitTest(point) : item.block.hitTest(point);
    return std::clamp(position, 0, std::max(0, document()->characterCount() - 1));
}

int PagedTextLayout::pageCount() const {
    // documentSize lays the whole document out first.
    return pagesFor(documentSize().height());
}

QSizeF PagedTextLayout::documentSize() const {
    ensureAll();
    return QSizeF(m_pageWidth, m_end + m_bottom);
}

// Only the root frame and tables have boxes here. Any other frame, or a frame whose item is not
// that table, gets an empty rectangle.
QRectF PagedTextLayout::frameBoundingRect(QTextFrame* frame) const {
    if (!frame)
        return QRectF();
    if (frame == document()->rootFrame())
        return QRectF(QPointF(), documentSize());
    if (m_items.empty())
        return QRectF();
    const size_t index = itemAt(frame->firstPosition());
    ensureItem(index);
    const Item& item = m_items[index];
    if (item.table && item.table->table() == frame)
        return item.table->rect();
    return QRectF();
}

// A paragraph inside a table is looked up among the table's cells; a top-level one must be the
// very block its item holds.
const BlockBox* PagedTextLayout::boxFor(const QTextBlock& block) const {
    if (m_items.empty() || !block.isValid())
        return nullptr;
    const size_t index = itemAt(block.position());
    ensureItem(index);
    const Item& item = m_items[index];
    if (item.table)
        return item.table->boxFor(block);
    return item.block.block() == block ? &item.block : nullptr;
}

QRectF PagedTextLayout::blockBoundingRect(const QTextBlock& block) const {
    const BlockBox* box = boxFor(block);
    return box ? box->rect() : QRectF();
}

} // namespace yz::editor
