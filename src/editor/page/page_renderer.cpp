/*
 * Renders pages of the current sheet off screen. pageCount measures the laid-out text height.
 * paint draws one page with its top-left at the painter's origin, and image and print only prepare
 * a scaled painter before calling paint for each page. Each page is drawn bottom to top: paper,
 * header and footer, then watermarks, the text, and the remaining objects in z order.
 */
#include "editor/page/page_renderer.h"

#include "editor/editor_document.h"
#include "editor/objects/object_painter.h"
#include "editor/page/page_geometry.h"
#include "editor/page/page_painter.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <cmath>

namespace yz::editor {

PageRenderer::PageRenderer(const EditorDocument& document) : m_document(document) {}

int PageRenderer::pageCount() const {
    // Whole pages need the whole layout; the view counts as the layout grows.
    const qreal height = m_document.current()->documentLayout()->documentSize().height();
    return PageGeometry(m_document.page()).pagesFor(height);
}

void PageRenderer::paint(QPainter* painter, int index) const {
    const PageGeometry geometry(m_document.page());
    // The page sits at its desk position. Translating by its negative top-left moves its corner to
    // the origin, and the clip keeps the neighbouring pages' text out.
    const QRectF page = geometry.pageRect(index);
    painter->save();
    painter->translate(-page.topLeft());
    painter->setClipRect(page, Qt::IntersectClip);
    PagePainter(m_document, geometry).paintPage(painter, index, pageCount());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = page;
    context.palette.setColor(QPalette::Text, m_document.plainTextColor());
    // Objects in layer order; a watermark lies under the text.
    QList<EwdObject> objects;
    for (const EwdObject& object : m_document.objects()) {
        // object.page counts from 1 while index counts from 0, so index 0 draws the objects of
        // page 1. Objects of other sheets are skipped.
        if (object.sheet == m_document.currentIndex() && object.page == index + 1)
            objects << object;
    }
    // Watermarks sort first with layer -1, and the rest sort by z. stable_sort keeps two objects
    // of equal z in the order objects() lists them.
    std::stable_sort(objects.begin(), objects.end(), [](const EwdObject& a, const EwdObject& b) {
        const auto layer = [](const EwdObject& o) { return o.kind == ObjectPainter::Watermark ? -1 : o.z; };
        return layer(a) < layer(b);
    });
    const auto paintObject = [&](const EwdObject& object) {
        // Object geometry is converted to page units and then shifted by the page's top-left,
        // because the painter works in desk coordinates moved back by that amount.
        const QRectF rect(ObjectPainter::toPixels(object.geometry.left()),
                          ObjectPainter::toPixels(object.geometry.top()),
                          ObjectPainter::toPixels(object.geometry.width()),
                          ObjectPainter::toPixels(object.geometry.height()));
        ObjectPainter::paint(painter, object, rect.translated(page.topLeft()));
    };
    for (const EwdObject& object : objects) {
        if (object.kind == ObjectPainter::Watermark)
            paintObject(object);
    }
    m_document.current()->documentLayout()->draw(painter, context);
    for (const EwdObject& object : objects) {
        if (object.kind != ObjectPainter::Watermark)
            paintObject(object);
    }
    painter->restore();
}

QImage PageRenderer::image(int pageNumber, int scalePercent, bool mirror) const {
    // For example, page 3 of a two-page sheet, or a scale of 5, returns a null image.
    if (pageNumber < 1 || pageNumber > pageCount() || scalePercent < 10 || scalePercent > 400)
        return QImage();
    const qreal scale = scalePercent / 100.0;
    const QSizeF size = PageGeometry(m_document.page()).pageSize() * scale;
    // A page 800 units wide at 150 per cent becomes an image 1200 pixels wide.
    QImage image(QSize(int(std::lround(size.width())), int(std::lround(size.height()))),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The flip comes before the scale: x' = width - scale * x, so the mirrored page still fills
    // the image exactly.
    if (mirror) {
        painter.translate(image.width(), 0);
        painter.scale(-1, 1);
    }
    painter.scale(scale, scale);
    paint(&painter, pageNumber - 1);
    painter.end();
    return image;
}

bool PageRenderer::print(QPrinter* printer, int from, int to, bool onPrinterPaper) const {
    const PageGeometry geometry(m_document.page());
    const QSize mm = geometry.pageSizeHundredthsMm();
    // Full page puts the painter's origin at the paper's corner rather than the printable area, so
    // the page's own margins place everything.
    printer->setFullPage(true);
    if (!onPrinterPaper)
        printer->setPageLayout(
            QPageLayout(QPageSize(QSizeF(mm.width() / 100.0, mm.height() / 100.0), QPageSize::Millimeter),
                        QPageLayout::Portrait, QMarginsF()));
    const int count = pageCount();
    // Out-of-range bounds are pulled in. With 5 pages, from 7 and to 0 prints only page 5; from 3
    // and to 2 prints only page 3.
    const int first = from > 0 ? std::min(from, count) : 1;
    const int last = to > 0 ? std::clamp(to, first, count) : count;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    qreal scale = printer->resolution() / PageGeometry::kDpi;
    QPointF offset;
    if (onPrinterPaper) {
        const QRectF paper = printer->pageLayout().fullRectPixels(printer->resolution());
        const QSizeF page(PageGeometry::toPixels(mm.width()), PageGeometry::toPixels(mm.height()));
        // The smaller ratio fits the whole page, and the spare space is split evenly. For example,
        // paper 1000×1400 and page 800×1200 give a scale of about 1.167 and an offset of about
        // (33, 0).
        scale = std::min(paper.width() / page.width(), paper.height() / page.height());
        offset =
            QPointF((paper.width() - page.width() * scale) / 2, (paper.height() - page.height() * scale) / 2);
    }
    for (int number = first; number <= last; ++number) {
        // newPage runs only between pages, so no blank sheet leads the job.
        if (number > first)
            printer->newPage();
        // save and restore give every page the same starting transform.
        painter.save();
        painter.translate(offset);
        painter.scale(scale, scale);
        paint(&painter, number - 1);
        painter.restore();
    }
    return painter.end();
}

} // namespace yz::editor
