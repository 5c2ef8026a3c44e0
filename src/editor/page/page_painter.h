#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace yz::editor {

class EditorDocument;
class PageGeometry;

// Paints what every page shows besides the text: the sheet of paper with
// its background colour or picture, the header in the top margin and the
// footer in the bottom margin. Shared by the view, page images and printing
// so all three look the same.
class PagePainter {
public:
    PagePainter(const EditorDocument& document, const PageGeometry& geometry);

    // Page `index` (from 0) of `pageCount`, in desk coordinates. Given the
    // part of the desk being repainted, a header or footer outside it is
    // not laid out at all: after a key that part is a line or two.
    void paintPage(QPainter* painter, int index, int pageCount, const QRectF& exposed = QRectF()) const;

    // "&[页码]" and "&[总页数]" in a header or footer become the page number
    // and the page count.
    static QString expandFields(const QString& text, int pageNumber, int pageCount);

private:
    void paintBackground(QPainter* painter, int index) const;

    const EditorDocument& m_document;
    const PageGeometry& m_geometry;
};

} // namespace yz::editor
