/*
 * Carries out the editor's object commands. insertObject turns a kind number into a new object and
 * hands it to the current page view's ObjectLayer, which selects it; where the kind needs them, it
 * first asks the author for words, a picture file or a table size. Tables go into the text
 * instead, and charts and embedded files are passed to ObjectCommands. The arrange and group
 * commands and the two counts all pass through to the same layer and act on its selection. Sizes
 * given to ObjectCommands::placed are in tenths of a millimetre.
 */
#include "editor/objects_facet.h"

#include "editor/dialogs/form_dialog.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/objects/object_commands.h"
#include "editor/objects/object_layer.h"
#include "editor/objects/object_look.h"
#include "editor/objects/object_painter.h"
#include "editor/page/background_picture.h"
#include "editor/page/page_geometry.h"
#include "editor/page/page_view.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextTable>
#include <QTextTableFormat>

namespace yz::editor {

namespace {

// Shows a one-line form seeded with initial. Returns nullopt when the dialog is not accepted;
// otherwise returns the words as typed, which may be empty.
std::optional<QString> askText(DocumentEditor* editor, const QString& title, const QString& label,
                               const QString& initial) {
    FormDialog dialog(title, editor);
    QLineEdit* text = dialog.addLine(QStringLiteral("textEdit"), label, initial);
    if (editor->runDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return text->text();
}

// Lets the author pick a file and reads all its bytes. A cancelled choice yields nullopt quietly,
// while a failed read shows a warning and then yields nullopt. name receives the file's name
// without its folders, and only on success.
std::optional<QByteArray> askFile(DocumentEditor* editor, const QString& filter, QString* name) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.filter = filter;
    const std::optional<QString> path = editor->prompter()->chooseFile(request);
    if (!path || path->isEmpty())
        return std::nullopt;
    QByteArray bytes;
    QString error;
    if (!AtomicFile::read(*path, &bytes, &error)) {
        MessageRequest message;
        message.text = QStringLiteral("无法读取文件“%1”。%2").arg(*path, error);
        message.caption = editor->programName();
        message.icon = MessageIcon::Warning;
        editor->prompter()->message(message);
        return std::nullopt;
    }
    *name = QFileInfo(*path).fileName();
    return bytes;
}

// Asks for 1 to 63 columns and 1 to 500 rows (3 by 3 at first) and inserts a full-width table with
// collapsed one-pixel black borders at the text cursor. The cursor is handed back so typing
// continues in the table's first cell.
void insertTable(DocumentEditor* editor) {
    FormDialog dialog(QStringLiteral("插入表格"), editor);
    QSpinBox* columns = dialog.addSpin(QStringLiteral("columnsSpin"), QStringLiteral("列数："), 1, 63, 3);
    QSpinBox* rows = dialog.addSpin(QStringLiteral("rowsSpin"), QStringLiteral("行数："), 1, 500, 3);
    if (editor->runDialog(dialog) != QDialog::Accepted)
        return;
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(Qt::black);
    format.setBorderCollapse(true);
    format.setCellPadding(4);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextCursor cursor = editor->textCursor();
    cursor.insertTable(rows->value(), columns->value(), format);
    editor->setTextCursor(cursor);
}

} // namespace

void ObjectsFacet::insertObject(int kind) {
    // Kind numbers outside 0 to 26 are ignored.
    if (kind < 0 || kind > 26)
        return;
    ObjectLayer* layer = m_editor->pageView()->objectLayer();
    EwdObject object;
    switch (kind) {
    case ObjectPainter::Table:
        insertTable(m_editor);
        return;
    case ObjectPainter::Button:
        // A button starts with a default caption.
        object = ObjectCommands::placed(m_editor, kind, {250, 80});
        object.properties.insert(QStringLiteral("text"), QStringLiteral("按钮"));
        break;
    case ObjectPainter::RoundSeal: {
        // Cancelling the seal's words cancels the insertion. Accepted words are stored even when
        // empty, and the painter then falls back to its default words.
        const std::optional<QString> text = askText(
            m_editor, QStringLiteral("圆型印章"), QStringLiteral("印章文字："), QStringLiteral("砚舟专用章"));
        if (!text)
            return;
        object = ObjectCommands::placed(m_editor, kind, {420, 420});
        object.properties.insert(QStringLiteral("text"), *text);
        break;
    }
    case ObjectPainter::SquareSeal:
        // The square seal stores no words, so the painter draws its default ones until they are
        // edited.
        object = ObjectCommands::placed(m_editor, kind, {300, 300});
        break;
    case ObjectPainter::TextFrame:
        object = ObjectCommands::placed(m_editor, kind, {600, 300});
        object.properties.insert(QStringLiteral("text"), QStringLiteral("文本框"));
        // The frame's plain words are turned into rich text at once, so a new frame carries "html"
        // as well as "text".
        object.properties.insert(QStringLiteral("html"), ObjectLook::frameHtml(object));
        break;
    case ObjectPainter::Watermark: {
        const std::optional<QString> text =
            askText(m_editor, QStringLiteral("水印"), QStringLiteral("水印文字："), QStringLiteral("砚舟"));
        if (!text)
            return;
        // The page size is in hundredths of a millimetre, and dividing by 10 gives tenths. The
        // watermark spans 70 % of the page width and is centred on the page. For example, a page
        // 21000 wide gives a box 1470 wide centred at x = 1050.
        const QSize page = PageGeometry(m_editor->document().page()).pageSizeHundredthsMm();
        object = ObjectCommands::placed(m_editor, kind, {page.width() / 10.0 * 0.7, 400});
        object.geometry.moveCenter(QPointF(page.width() / 20.0, page.height() / 20.0));
        object.properties.insert(QStringLiteral("text"), *text);
        break;
    }
    case ObjectPainter::Chart:
        m_editor->objectCommands()->insertChart();
        return;
    case ObjectPainter::Picture: {
        QString name;
        const std::optional<QByteArray> bytes =
            askFile(m_editor, QStringLiteral("图片文件|*.bmp;*.jpg;*.jpeg;*.png;*.gif"), &name);
        if (!bytes)
            return;
        // Decoding before storing rejects files that are not images and pictures larger than
        // BackgroundPicture::maxSide allows, with a warning naming the file.
        const QImage image = BackgroundPicture::decode(*bytes);
        if (image.isNull()) {
            MessageRequest request;
            request.text = QStringLiteral("“%1”不是能用的图片（不是图片文件，或超过 %2×%2 像素）。")
                               .arg(name)
                               .arg(BackgroundPicture::maxSide);
            request.caption = m_editor->programName();
            request.icon = MessageIcon::Warning;
            m_editor->prompter()->message(request);
            return;
        }
        // When roomFor refuses this byte count and name, nothing is inserted.
        if (!m_editor->objectCommands()->roomFor(bytes->size(), name))
            return;
        // Natural size at 96 dpi, no wider than the text.
        const EwdPage& page = m_editor->document().page();
        // The text width in tenths of a millimetre: the page width less both margins, converted
        // from hundredths.
        const qreal room = (PageGeometry(page).pageSizeHundredthsMm().width() - page.marginLeftHundredthsMm -
                            page.marginRightHundredthsMm) /
                           10.0;
        QSizeF size(ObjectPainter::toTenthsMm(image.width()), ObjectPainter::toTenthsMm(image.height()));
        // Scaled with its aspect ratio kept. For example, an image 2000 pixels wide is about 5292
        // tenths wide, and with 1600 of room it is scaled by about 0.302 to 1600 wide. A room of
        // zero or less leaves the natural size.
        if (size.width() > room && room > 0)
            size = size * (room / size.width());
        object = ObjectCommands::placed(m_editor, kind, size);
        // The file's bytes are stored as read, not the decoded image, so each look decodes them
        // again.
        object.properties.insert(QStringLiteral("picture"), *bytes);
        break;
    }
    case ObjectPainter::Embedded:
        m_editor->objectCommands()->insertEmbedded();
        return;
    // Kinds in range without a case of their own get a default 300 by 300 object.
    default:
        object = ObjectCommands::placed(m_editor, kind, {300, 300});
        break;
    }
    layer->add(object);
}

void ObjectsFacet::drawArc(int centreX, int centreY, int radius, int startAngle, int endAngle, int type) {
    // A non-positive radius, or an arc type outside 0 to 2, adds nothing.
    if (radius <= 0 || type < 0 || type > 2)
        return;
    // The arc's box is a square with sides of twice the radius, centred on the given point. The
    // angles are stored in degrees, and the painter scales them for drawing.
    EwdObject object = ObjectCommands::placed(m_editor, ObjectPainter::Arc, {2.0 * radius, 2.0 * radius});
    object.geometry.moveCenter(QPointF(centreX, centreY));
    object.properties.insert(QStringLiteral("startAngle"), startAngle);
    object.properties.insert(QStringLiteral("endAngle"), endAngle);
    object.properties.insert(QStringLiteral("arcType"), type);
    m_editor->pageView()->objectLayer()->add(object);
}

void ObjectsFacet::alignBottom() {
    m_editor->pageView()->objectLayer()->alignBottom();
}

void ObjectsFacet::sameWidth() {
    m_editor->pageView()->objectLayer()->sameWidth();
}

void ObjectsFacet::equalHorizontalSpacing() {
    m_editor->pageView()->objectLayer()->equalHorizontalSpacing();
}

void ObjectsFacet::bringForward() {
    m_editor->pageView()->objectLayer()->bringForward();
}

void ObjectsFacet::sendBackward() {
    m_editor->pageView()->objectLayer()->sendBackward();
}

// Grouping needs at least two selected objects.
bool ObjectsFacet::canGroup() const {
    return selectedCount() > 1;
}

void ObjectsFacet::group() {
    m_editor->pageView()->objectLayer()->group();
}

int ObjectsFacet::objectCount() const {
    return int(m_editor->document().objects().size());
}

int ObjectsFacet::selectedCount() const {
    // Counts the layer's selection, not the document's objects.
    return int(m_editor->pageView()->objectLayer()->selected().size());
}

} // namespace yz::editor
