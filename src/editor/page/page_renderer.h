#pragma once

#include <QImage>

class QPainter;
class QPrinter;

namespace yz::editor {

class EditorDocument;

// Draws whole pages of the current sheet outside the view: page images and
// printing. A page is drawn in its own coordinates, 96 units to the inch,
// with its background, header, footer and text.
class PageRenderer {
public:
    explicit PageRenderer(const EditorDocument& document);

    int pageCount() const;
    // `index` from 0; the painter's origin is the page's top-left corner.
    void paint(QPainter* painter, int index) const;
    // Null when the page does not exist or the scale is outside 10..400.
    QImage image(int pageNumber, int scalePercent, bool mirror) const;
    // Prints pages `from`..`to` (from 1; 0 and 0 for all). False when the
    // printer could not be started.
    // With `onPrinterPaper` the printer keeps the paper and orientation the
    // author chose, and each page is scaled to fit it, centred; otherwise the
    // paper is the document's own page size.
    bool print(QPrinter* printer, int from = 0, int to = 0, bool onPrinterPaper = false) const;

private:
    const EditorDocument& m_document;
};

} // namespace yz::editor
