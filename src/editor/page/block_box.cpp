/*
 * Lays out one paragraph's lines by hand and then places them on pages. layOut breaks the block's
 * QTextLayout for a column width and records each line's offset, advance, page-test height, glyph
 * shift and box bottom in m_lines. place then only shifts the layout to a new top-left unless the
 * paragraph reaches the page foot, when it moves single lines to the next page top and marks the
 * layout displaced. draw, rect and hitTest all read m_topLeft and the line positions place set, so
 * layOut must run before place, and place before any of them.
 */
#include "editor/page/block_box.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <cmath>

namespace yz::editor {

namespace {

// Qt's own layout keeps lengths in 1/64 pixel; rounding the same way keeps
// page breaks where they were before this layout took over.
qreal fixed(qreal value) {
    // Example: 10.3 becomes 659.2 sixty-fourths, rounded to 659, giving 10.296875.
    return std::round(value * 64) / 64;
}

// A paragraph with no horizontal alignment is left aligned. Left or right that is not yet absolute
// is swapped for right-to-left text and then marked absolute, so AlignLeft in a right-to-left
// paragraph becomes AlignRight | AlignAbsolute. Centred and justified text is left as it is.
Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment) {
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

} // namespace

BlockBox::BlockBox(const QTextBlock& block) : m_block(block) {}

void BlockBox::layOut(qreal width, const QTextOption& defaults, qreal indentWidth) {
    // Everything is reset before the early return below, so a hidden paragraph or one without a
    // layout keeps no lines, and place then ends it at its own top.
    m_lines.clear();
    m_displaced = false;
    m_naturalEnd = m_reach = 0;
    QTextLayout* layout = m_block.layout();
    const QTextBlockFormat format = m_block.blockFormat();
    m_topMargin = format.topMargin();
    m_bottomMargin = format.bottomMargin();
    m_breakBefore = format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    m_breakAfter = format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter;
    // A length of 1 is only the paragraph separator, with no text.
    m_empty = m_block.length() == 1;
    // A page break policy or a background keeps an empty paragraph from being hidden beside a
    // table (see hidesBeforeTable).
    m_keepsShape =
        format.hasProperty(QTextFormat::PageBreakPolicy) || format.hasProperty(QTextFormat::BackgroundBrush);
    m_minimumWidth = m_maximumWidth = 0;
    if (!layout || !m_block.isVisible())
        return;

    const Qt::LayoutDirection direction = m_block.textDirection();
    // Indent levels of the paragraph and of its list are added and then scaled by indentWidth:
    // levels 1 and 1 with an indentWidth of 40 give 80. The indent goes on the left in
    // left-to-right text and on the right otherwise.
    qreal indent = format.indent();
    if (QTextList* list = m_block.textList())
        indent += list->format().indent();
    indent = fixed(indent * indentWidth);
    const qreal leftMargin = fixed(format.leftMargin()) + (direction == Qt::RightToLeft ? 0 : indent);
    const qreal rightMargin = fixed(format.rightMargin()) + (direction == Qt::RightToLeft ? indent : 0);
    // The text indent applies only to the first line, on the side where the text starts.
    const qreal textIndent = fixed(format.textIndent());

    QTextOption option = defaults;
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment alignment = defaults.alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        alignment = format.alignment();
    option.setAlignment(visualAlignment(direction, alignment));
    // Non-breakable lines break only where the text itself has a line break.
    if (format.nonBreakableLines())
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);

    qreal y = 0;
    qreal bottom = 0;
    layout->beginLayout();
    for (bool first = true;; first = false) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        // With leading included, line.height() counts the leading, and the heights below are
        // measured from it.
        line.setLeadingIncluded(true);
        qreal left = leftMargin;
        qreal right = width - rightMargin;
        if (first) {
            if (direction == Qt::LeftToRight)
                left += textIndent;
            else
                right -= textIndent;
        }
        line.setLineWidth(fixed(right - left));

        Line metrics;
        // height is the advance to the next line, bottom is how far this line's own box reaches,
        // and breakHeight is what is tested against the page foot.
        const qreal rawHeight = std::ceil(line.ascent() + line.descent() + line.leading());
        metrics.height = fixed(format.lineHeight(rawHeight, 1));
        metrics.bottom = fixed(format.lineHeight(line.height(), 1));
        const int type = format.lineHeightType();
        if (type == QTextBlockFormat::FixedHeight || type == QTextBlockFormat::MinimumHeight) {
            metrics.breakHeight = metrics.bottom;
            // A fixed height shifts the glyphs so that ascent and positive leading end four fifths
            // down the slot: a slot of 20 with ascent plus leading of 14 gives -2, so the line is
            // drawn 2 lower. A minimum height shifts it by the line's height less the slot's.
            metrics.adjustment =
                type == QTextBlockFormat::FixedHeight
                    ? fixed(line.ascent() + std::max<qreal>(line.leading(), 0)) - metrics.height * 4 / 5
                    : fixed(line.height()) - metrics.height;
        } else {
            metrics.breakHeight = fixed(line.height());
            metrics.adjustment = 0;
        }
        metrics.x = left;
        metrics.y = y;
        // Glyphs are drawn at the slot's top less the adjustment; the slot itself stays in
        // metrics.y for place.
        line.setPosition(QPointF(left, y - metrics.adjustment));
        // The lowest reach of any line, so one comparison in place tells whether the whole
        // paragraph fits above the foot.
        m_reach = std::max(m_reach, y + metrics.breakHeight);
        bottom = y + metrics.bottom;
        y += metrics.height;
        m_lines.push_back(metrics);
    }
    layout->endLayout();
    // A fixed height smaller than the line lets the last box reach below the last advance, so the
    // end is the larger of the two.
    m_naturalEnd = std::max(y, bottom);
    m_minimumWidth = layout->minimumWidth() + leftMargin + rightMargin;
    m_maximumWidth = layout->maximumWidth() + leftMargin + rightMargin;
}

qreal BlockBox::place(qreal x, qreal y, const PagePager& pager) {
    m_topLeft = QPointF(x, y);
    QTextLayout* layout = m_block.layout();
    if (!layout || m_lines.empty()) {
        m_end = y;
        return m_end;
    }
    layout->setPosition(m_topLeft);
    // The fast path compares against the foot of the page that holds the first line's top.
    if (!pager.paged() || y + m_reach <= pager.pageBottom(y)) {
        // A previous place moved lines to other pages; they go back to where layOut put them,
        // relative to the layout's new position.
        if (m_displaced) {
            for (size_t i = 0; i < m_lines.size(); ++i)
                layout->lineAt(int(i)).setPosition(
                    QPointF(m_lines[i].x, m_lines[i].y - m_lines[i].adjustment));
            m_displaced = false;
        }
        m_end = y + m_naturalEnd;
        return m_end;
    }
    // The paragraph meets the foot of a page: each line that would cross it
    // goes to the top of the next one.
    qreal at = y;
    qreal bottom = y;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        // Example: pages 1000 high with 50 kept clear below and 40 above; a line at 940 that is 20
        // high passes 950 and moves to 1040. A line higher than a whole page stays where it is,
        // since no page could hold it.
        if (at + line.breakHeight > pager.pageBottom(at) && pager.height >= line.breakHeight)
            at = pager.nextPageTop(at);
        // Line positions are relative to the layout's position, which is the paragraph's top y.
        layout->lineAt(int(i)).setPosition(QPointF(line.x, at - y - line.adjustment));
        bottom = at + line.bottom;
        at += line.height;
    }
    m_displaced = true;
    m_end = std::max(at, bottom);
    return m_end;
}

void BlockBox::moveTo(const QPointF& topLeft) {
    // Only the layout's origin moves; line positions and end() keep what the last place gave them.
    m_topLeft = topLeft;
    if (QTextLayout* layout = m_block.layout())
        layout->setPosition(topLeft);
}

QRectF BlockBox::rect() const {
    const QTextLayout* layout = m_block.layout();
    if (!layout)
        return QRectF(m_topLeft, QSizeF());
    const QRectF bounds = layout->boundingRect();
    // The rectangle starts at the top-left set by place or moveTo and reaches down to the bounding
    // rectangle's bottom, never less than zero high.
    return QRectF(m_topLeft, QSizeF(bounds.width(), std::max<qreal>(0, bounds.bottom())));
}

void BlockBox::draw(QPainter* painter, const QAbstractTextDocumentLayout::PaintContext& context,
                    int cursorWidth, const QTextCharFormat* whole) const {
    QTextLayout* layout = m_block.layout();
    if (!layout || !m_block.isVisible())
        return;
    // A paragraph outside the part being painted is left alone: even with
    // nothing to draw, QTextLayout::draw itemizes all of its text, and the
    // lines a clip's edge touches are shaped again.
    if (context.clip.isValid()) {
        const QRectF box = layout->boundingRect().translated(m_topLeft);
        if (box.bottom() < context.clip.top() || box.top() > context.clip.bottom())
            return;
    }
    const int start = m_block.position();
    const int length = m_block.length();
    const QTextBlockFormat format = m_block.blockFormat();

    const QBrush background = format.background();
    if (background.style() != Qt::NoBrush)
        painter->fillRect(layout->boundingRect().translated(m_topLeft), background);

    QList<QTextLayout::FormatRange> selections;
    // The whole-paragraph selection covers every character, the separator included.
    if (whole)
        selections << QTextLayout::FormatRange{0, length, *whole};
    for (const QAbstractTextDocumentLayout::Selection& selection : context.selections) {
        // Selection ends are made relative to the paragraph's start.
        const int from = selection.cursor.selectionStart() - start;
        const int to = selection.cursor.selectionEnd() - start;
        if (selection.cursor.hasComplexSelection())
            continue; // whole cells, painted by their table
        // Clipped to the paragraph: with the paragraph at 100, 20 long, a selection 90 to 105
        // becomes start 0, length 5.
        if (to > 0 && from < length && to > from) {
            QTextLayout::FormatRange range;
            range.start = std::max(0, from);
            range.length = std::min(length, to) - range.start;
            range.format = selection.format;
            selections << range;
        } else if (!selection.cursor.hasSelection() &&
                   selection.format.hasProperty(QTextFormat::FullWidthSelection) &&
                   m_block.contains(selection.cursor.position())) {
            // A marked line (the found text's line, say) across the page.
            QTextLayout::FormatRange range;
            // A full-width selection with no selected text marks the whole line holding the
            // cursor.
            const QTextLine line = layout->lineForTextPosition(selection.cursor.position() - start);
            if (line.isValid()) {
                range.start = line.textStart();
                range.length = line.textLength();
                range.format = selection.format;
                selections << range;
            }
        }
    }

    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        const QRectF box = layout->boundingRect().translated(m_topLeft);
        const qreal width =
            format.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth).value(box.width());
        painter->setPen(context.palette.color(QPalette::Dark));
        // An empty paragraph has its ruler through its middle, any other at its bottom.
        const qreal y = length == 1 ? box.center().y() : box.bottom();
        painter->drawLine(QLineF(box.center().x() - width / 2, y, box.center().x() + width / 2, y));
    }

    if (m_block.textList())
        drawListMarker(painter, context);

    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, QPointF(), selections, context.clip.isValid() ? context.clip : QRectF());

    int cursor = context.cursorPosition;
    // -1 means no cursor; a value below -1 is an offset into the preedit text, so -3 gives the
    // preedit position plus 1.
    if (cursor < -1)
        cursor = layout->preeditAreaPosition() - (cursor + 2);
    else
        cursor -= start;
    // The cursor may sit on the separator position, the end of the paragraph's text.
    if (context.cursorPosition != -1 && cursor >= 0 && cursor < length)
        layout->drawCursor(painter, QPointF(), cursor, cursorWidth);
}

void BlockBox::drawListMarker(QPainter* painter,
                              const QAbstractTextDocumentLayout::PaintContext& context) const {
    QTextList* list = m_block.textList();
    const QTextLayout* layout = m_block.layout();
    // Called only for list paragraphs; with no lines there is no first line to put the marker
    // against.
    if (layout->lineCount() == 0)
        return;
    const QTextLine first = layout->lineAt(0);
    // The paragraph's own font, with what it leaves open taken from the page.
    const QFont font = m_block.charFormat().font().resolve(m_block.document()->defaultFont());
    const QFontMetricsF metrics(font);
    const qreal space = metrics.horizontalAdvance(QLatin1Char(' '));
    const bool rightToLeft = m_block.textDirection() == Qt::RightToLeft;
    // The edge where the first line's text starts: its left end, or its right end in right-to-left
    // text.
    const qreal lineX = m_topLeft.x() + first.x() + (rightToLeft ? first.width() : 0);
    const qreal baseline = m_topLeft.y() + first.y() + first.ascent();
    painter->save();
    painter->setPen(context.palette.color(QPalette::Text));
    const QTextListFormat::Style style = list->format().style();
    if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
        style == QTextListFormat::ListSquare) {
        // A third of a line across, a space before the text, in the middle
        // of the line's height: where Qt put it.
        const QFontMetrics whole(font);
        const qreal size = whole.lineSpacing() / 3;
        const qreal gap = whole.horizontalAdvance(QLatin1Char(' '));
        // Example: a line spacing of 18 gives a mark 6 across, a space's width before the text
        // edge.
        const qreal x = rightToLeft ? lineX + gap : lineX - gap - size;
        const QRectF mark(x, m_topLeft.y() + first.y() + whole.height() / 2 - int(size) / 2, size, size);
        painter->setRenderHint(QPainter::Antialiasing);
        const QBrush ink = context.palette.brush(QPalette::Text);
        if (style == QTextListFormat::ListSquare) {
            painter->fillRect(mark, ink);
        } else if (style == QTextListFormat::ListCircle) {
            painter->setPen(QPen(ink, 0));
            painter->drawEllipse(mark);
        } else {
            painter->setPen(Qt::NoPen);
            painter->setBrush(ink);
            painter->drawEllipse(mark);
        }
    } else {
        // Laid out as the text is, so the number has the text's size on any
        // device the page is painted on.
        QTextLayout label(list->itemText(m_block), font);
        label.beginLayout();
        QTextLine line = label.createLine();
        label.endLayout();
        if (line.isValid()) {
            const qreal width = line.naturalTextWidth();
            label.draw(painter, QPointF(rightToLeft ? lineX + space : lineX - space - width,
                                        baseline - line.ascent()));
        }
    }
    painter->restore();
}

int BlockBox::hitTest(const QPointF& point) const {
    const QTextLayout* layout = m_block.layout();
    if (!layout || layout->lineCount() == 0)
        return m_block.position();
    const QPointF inside = point - m_topLeft;
    QTextLine line = layout->lineAt(0);
    // The last line whose top is at or above the point wins, stopping at the first line whose
    // bottom is below it; points above the paragraph fall on its first line and points below on
    // its last.
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine candidate = layout->lineAt(i);
        if (inside.y() >= candidate.y())
            line = candidate;
        if (inside.y() < candidate.y() + candidate.height())
            break;
    }
    return m_block.position() + line.xToCursor(inside.x());
}

} // namespace yz::editor
