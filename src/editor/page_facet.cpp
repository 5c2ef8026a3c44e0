/*
 * PageFacet reads and changes the editor document's header, footer, page background and paper
 * size. Most setters copy the current record from the document, change a few fields and hand the
 * whole record back through the matching setter, so fields they do not touch are kept. The page
 * count and page images come from a new PageRenderer built over the document on each call. A page
 * image is encoded in memory before anything is written, and a failure is reported to the author
 * through the editor's prompter.
 */
#include "editor/page_facet.h"

#include "editor/dialogs/page_setup_dialog.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page/background_picture.h"
#include "editor/page/page_geometry.h"
#include "editor/page/page_renderer.h"
#include "editor/page/paper_table.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace yz::editor {

namespace {
// Takes the part by value, so the caller's record stays as it is. Any alignment outside 0..2 falls
// back to 0; for example, 5 becomes 0.
EwdHeaderFooter withText(EwdHeaderFooter part, const QString& text, int alignment) {
    part.present = true;
    part.text = text;
    part.alignment = (alignment >= 0 && alignment <= 2) ? alignment : 0;
    return part;
}
} // namespace

// This also marks the header present, so setting text on a deleted header brings the header back.
void PageFacet::setHeaderText(const QString& text, int alignment) {
    EditorDocument& document = m_editor->document();
    document.setHeader(withText(document.header(), text, alignment));
}

void PageFacet::setFooterText(const QString& text, int alignment) {
    EditorDocument& document = m_editor->document();
    document.setFooter(withText(document.footer(), text, alignment));
}

QString PageFacet::headerText() const {
    const EwdHeaderFooter& header = m_editor->document().header();
    return header.present ? header.text : QString();
}

QString PageFacet::footerText() const {
    const EwdHeaderFooter& footer = m_editor->document().footer();
    return footer.present ? footer.text : QString();
}

bool PageFacet::hasHeader() const {
    return m_editor->document().header().present;
}

bool PageFacet::hasFooter() const {
    return m_editor->document().footer().present;
}

void PageFacet::insertHeader() {
    EwdHeaderFooter header = m_editor->document().header();
    header.present = true;
    m_editor->document().setHeader(header);
}

void PageFacet::insertFooter() {
    EwdHeaderFooter footer = m_editor->document().footer();
    footer.present = true;
    m_editor->document().setFooter(footer);
}

// Replaces the whole record with a default one, so the text and alignment go too, not just the
// flag.
void PageFacet::deleteHeader() {
    if (hasHeader())
        m_editor->document().setHeader(EwdHeaderFooter());
}

void PageFacet::deleteFooter() {
    if (hasFooter())
        m_editor->document().setFooter(EwdHeaderFooter());
}

void PageFacet::setBackgroundColor(quint32 colorRef) {
    EwdPage page = m_editor->document().page();
    page.hasBackgroundColor = true;
    // Only the low 24 bits are kept. Choosing a colour drops any background picture.
    page.backgroundColorRef = colorRef & 0xFFFFFF;
    page.backgroundPicture.clear();
    m_editor->document().setPage(page);
}

QColor PageFacet::backgroundColor() const {
    const EwdPage& page = m_editor->document().page();
    if (!page.hasBackgroundColor)
        return QColor(Qt::white);
    const quint32 ref = page.backgroundColorRef;
    // The lowest byte is red, then green, then blue. For example, 0x0000FF gives (255, 0, 0).
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

bool PageFacet::setBackgroundPicture(const QString& path, int mode) {
    return setBackgroundPictureData(BackgroundPicture::readFile(path), mode);
}

bool PageFacet::setBackgroundPictureData(const QByteArray& bytes, int mode) {
    // Empty bytes, or bytes that cannot be decoded, leave the page unchanged.
    if (bytes.isEmpty() || BackgroundPicture::decode(bytes).isNull())
        return false;
    EwdPage page = m_editor->document().page();
    page.backgroundPicture = bytes;
    // Any mode outside 0..2 becomes 1.
    page.backgroundPictureMode = (mode >= 0 && mode <= 2) ? mode : 1;
    m_editor->document().setPage(page);
    return true;
}

bool PageFacet::hasBackgroundPicture() const {
    // This asks the document for its image rather than checking the stored bytes.
    return !m_editor->document().backgroundImage().isNull();
}

void PageFacet::setPageSize(int section, int paperType) {
    Q_UNUSED(section) // a document has one section
    const PaperTable::Paper* paper = PaperTable::find(paperType);
    if (!paper)
        return;
    EwdPage page = m_editor->document().page();
    page.paperType = paper->type;
    page.widthHundredthsMm = paper->widthHundredthsMm;
    page.heightHundredthsMm = paper->heightHundredthsMm;
    // Choosing a paper always resets the orientation to portrait.
    page.landscape = false;
    m_editor->document().setPage(page);
}

QSize PageFacet::pageSizeHundredthsMm() const {
    return PageGeometry(m_editor->document().page()).pageSizeHundredthsMm();
}

int PageFacet::pageCount() const {
    return PageRenderer(m_editor->document()).pageCount();
}

void PageFacet::pageSetupDialog() {
    PageSetupDialog dialog(m_editor->document().page(), m_editor);
    // The page is only changed when the dialog is accepted.
    if (m_editor->runDialog(dialog) == QDialog::Accepted)
        m_editor->document().setPage(dialog.page());
}

bool PageFacet::writePageImage(const QString& fileName, int pageNumber, int scalePercent, bool mirror) {
    if (fileName.isEmpty())
        return false;
    const QImage image = PageRenderer(m_editor->document()).image(pageNumber, scalePercent, mirror);
    if (image.isNull())
        return false;
    // The lower-cased suffix picks the encoder. A missing or unknown suffix falls back to BMP, so
    // "page.xyz" is written as BMP under that name.
    QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "bmp";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    // Encoding into memory first means a failed encoding never touches the file. If encoding
    // fails, reason stays empty and the message carries only its first sentence.
    if (image.save(&buffer, format.constData()) && AtomicFile::write(fileName, bytes, &reason))
        return true;
    // A name that cannot be written is the editor's own failure, told as a
    // failed save is: the author must not think the picture is there.
    MessageRequest request;
    request.text = QStringLiteral("无法写入页面图像“%1”。%2").arg(QDir::toNativeSeparators(fileName), reason);
    request.caption = m_editor->programName();
    request.icon = MessageIcon::Warning;
    m_editor->prompter()->message(request);
    return false;
}

} // namespace yz::editor
