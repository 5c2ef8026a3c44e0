/*
 * Turns an EwdPage's hundredths of a millimetre into pixels, places pages down the desk, and
 * writes the margins and page size into a QTextDocument so its pagination matches. 2540 hundredths
 * of a millimetre, one inch, is 96 pixels.
 */
#include "editor/page/page_geometry.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <algorithm>
#include <cmath>

namespace yz::editor {

PageGeometry::PageGeometry(const EwdPage& page)
    : m_page(page), m_left(toPixels(page.marginLeftHundredthsMm)),
      m_top(toPixels(page.marginTopHundredthsMm)), m_right(toPixels(page.marginRightHundredthsMm)),
      m_bottom(toPixels(page.marginBottomHundredthsMm)) {
    const QSize mm = pageSizeHundredthsMm();
    m_size = QSizeF(toPixels(mm.width()), toPixels(mm.height()));
    // A page narrower or shorter than its margins would leave no room for a
    // single character; keep at least an inch of text area.
    const qreal minText = kDpi;
    // Example: a page 200 wide with margins of 150 each gets both margins set to (200 - 96) / 2 =
    // 52.
    if (m_size.width() - m_left - m_right < minText) {
        m_left = m_right = std::max<qreal>(0, (m_size.width() - minText) / 2);
    }
    if (m_size.height() - m_top - m_bottom < minText) {
        m_top = m_bottom = std::max<qreal>(0, (m_size.height() - minText) / 2);
    }
}

QSize PageGeometry::pageSizeHundredthsMm() const {
    // Each side is at least 1000 hundredths of a millimetre.
    const int w = std::max(1000, m_page.widthHundredthsMm);
    const int h = std::max(1000, m_page.heightHundredthsMm);
    return m_page.landscape ? QSize(h, w) : QSize(w, h);
}

QRectF PageGeometry::pageRect(int index) const {
    // Page index i starts below i + 1 gaps and i pages.
    return QRectF(0, kGap + index * (m_size.height() + kGap), m_size.width(), m_size.height());
}

QRectF PageGeometry::headerRect(int index) const {
    const QRectF page = pageRect(index);
    return QRectF(page.left() + m_left, page.top(), page.width() - m_left - m_right, m_top);
}

QRectF PageGeometry::footerRect(int index) const {
    const QRectF page = pageRect(index);
    return QRectF(page.left() + m_left, page.bottom() - m_bottom, page.width() - m_left - m_right, m_bottom);
}

qreal PageGeometry::deskHeight(int pages) const {
    return kGap + std::max(1, pages) * (m_size.height() + kGap);
}

int PageGeometry::pagesFor(qreal layoutHeight) const {
    const qreal pageHeight = m_size.height() + kGap;
    // The small subtraction keeps a height that is exactly a whole number of pages from counting
    // one more: pages 1000 high plus a gap of 16 and a height of 2032 give 2.
    return std::max(1, int(std::ceil(layoutHeight / pageHeight - 1e-6)));
}

int PageGeometry::pageAt(qreal y) const {
    // Heights above the first page count as page 0.
    return std::max(0, int((y - kGap) / (m_size.height() + kGap)));
}

void PageGeometry::applyTo(QTextDocument* document) const {
    QTextFrameFormat format = document->rootFrame()->frameFormat();
    format.setLeftMargin(m_left);
    format.setRightMargin(m_right);
    format.setTopMargin(kGap + m_top);
    format.setBottomMargin(m_bottom);
    format.setPadding(0);
    format.setBorder(0);
    // The formats are compared first, so the same geometry leaves the document untouched.
    if (format != document->rootFrame()->frameFormat())
        document->rootFrame()->setFrameFormat(format);
    const QSizeF layoutPage(m_size.width(), m_size.height() + kGap);
    if (document->pageSize() != layoutPage)
        document->setPageSize(layoutPage);
}

} // namespace yz::editor
