#pragma once

#include "editor/ewd/ewd_content.h"

#include <QRectF>
#include <QSizeF>

class QTextDocument;

namespace yz::editor {

// Where pages sit. One unit is one pixel at 100 % zoom (96 dpi). The pages
// are stacked top to bottom with a gap of desk between them, and the text
// layout itself carries that gap: each sheet's QTextDocument is paginated
// with a page height of paper + gap and a top margin of gap + paper margin,
// so layout coordinates are desk coordinates. That keeps caret, selection
// and hit testing exact without translating between the two.
class PageGeometry {
public:
    static constexpr qreal kGap = 16.0;
    static constexpr qreal kDpi = 96.0;

    explicit PageGeometry(const EwdPage& page);

    static qreal toPixels(int hundredthsMm) { return hundredthsMm / 2540.0 * kDpi; }

    // The page as it lies (landscape swaps width and height), in pixels.
    QSizeF pageSize() const { return m_size; }
    QSize pageSizeHundredthsMm() const;
    // Page `index` (from 0) on the desk.
    QRectF pageRect(int index) const;
    // The top and bottom margins of page `index`, where header and footer go.
    QRectF headerRect(int index) const;
    QRectF footerRect(int index) const;
    // Height of the desk for `pages` pages, gaps included.
    qreal deskHeight(int pages) const;
    qreal deskWidth() const { return m_size.width() + 2 * kGap; }
    // Pages of a document whose layout is `layoutHeight` high.
    int pagesFor(qreal layoutHeight) const;
    // The page whose sheet or following gap holds desk height y.
    int pageAt(qreal y) const;

    // Paginates `document` for this page geometry.
    void applyTo(QTextDocument* document) const;

private:
    EwdPage m_page;
    QSizeF m_size;
    qreal m_left, m_top, m_right, m_bottom;
};

} // namespace yz::editor
