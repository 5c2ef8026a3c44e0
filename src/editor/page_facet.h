#pragma once

#include <QByteArray>

#include <QColor>
#include <QSize>
#include <QString>

namespace yz::editor {

class DocumentEditor;

// The page facet: header and footer, background, paper size, page image,
// page setup.
class PageFacet {
public:
    explicit PageFacet(DocumentEditor* editor) : m_editor(editor) {}

    // alignment: 0 left, 1 centre, 2 right. Creates the header or footer when
    // the document has none.
    void setHeaderText(const QString& text, int alignment = 0);
    void setFooterText(const QString& text, int alignment = 0);
    QString headerText() const;
    QString footerText() const;
    bool hasHeader() const;
    bool hasFooter() const;
    void insertHeader();
    void insertFooter();
    void deleteHeader(); // nothing when there is none
    void deleteFooter();

    // A Windows colour value: red in the lowest byte, then green, then blue.
    // Removes any background picture.
    void setBackgroundColor(quint32 colorRef);
    QColor backgroundColor() const;
    // mode 0 centre, 1 tile, 2 stretch. False (and nothing changes) when the
    // file is missing, empty or not a picture.
    bool setBackgroundPicture(const QString& path, int mode);
    // The same with the picture's bytes in hand.
    bool setBackgroundPictureData(const QByteArray& bytes, int mode);
    bool hasBackgroundPicture() const;

    // paperType from the editor's paper table (11: 184 x 266 mm, portrait).
    // First argument as the callers pass it (-1: the current section).
    void setPageSize(int section, int paperType);
    // Page size in hundredths of a millimetre.
    QSize pageSizeHundredthsMm() const;
    int pageCount() const;

    void pageSetupDialog();

    // Writes page `pageNumber` (from 1) as an image at `scalePercent`
    // (10..400), mirrored when asked. False when the name is empty, the page
    // does not exist or the file cannot be written.
    bool writePageImage(const QString& fileName, int pageNumber, int scalePercent, bool mirror);

private:
    DocumentEditor* m_editor;
};

} // namespace yz::editor
