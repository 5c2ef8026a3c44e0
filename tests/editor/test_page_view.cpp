/*
 * Exercises DocumentEditor's page facet and page view through Qt Test: paper sizes and the page
 * setup dialog, a layout that keeps every line inside a page's text area, page images written to
 * files, page backgrounds, printing to PDF, Windows key codes, and mouse and key notifications.
 * Each slot builds its own editor around a ScriptedPrompter, which records the messages the editor
 * would show. Slots that meet a dialog swap the editor's dialog runner for a lambda that sets the
 * dialog's controls and returns accepted or rejected instead of showing it. All files go into one
 * temporary directory owned by the test object. Pixel checks read the written images back through
 * small helpers that count or box dark pixels.
 */
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/key_codes.h"
#include "editor/page/page_geometry.h"
#include "editor/page/page_view.h"
#include "editor/page_facet.h"
#include "editor/sheet_facet.h"
#include "platform/scripted_prompter.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsTextItem>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

using namespace yz;
using namespace yz::editor;

namespace {

// Enough text for several A4 pages.
void fillPages(DocumentEditor& editor, int paragraphs = 120) {
    // Starts at the beginning of the current text document and moves forward, so paragraphs come
    // out in order, each closed by a new block; the last block is left empty.
    QTextCursor cursor(editor.document().current());
    for (int i = 0; i < paragraphs; ++i) {
        cursor.insertText(QStringLiteral("第%1段：夜色如墨，长街尽头传来马蹄声。").arg(i));
        cursor.insertBlock();
    }
}

// Returns the path unchanged so the call can sit inside another call; QImage::save picks the file
// format from the suffix.
QString writePicture(const QString& path, const QImage& image) {
    image.save(path);
    return path;
}

// Uses Qt's grey value, 0 to 255: only pixels darker than the midpoint count as ink, so light
// antialiased edges are left out.
bool isDark(QRgb pixel) {
    return qGray(pixel) < 128;
}

// Both bounds are inclusive, matching QRect's right() and bottom(); callers keep the area inside
// the image.
int darkPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isDark(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The box around the dark pixels of `area`; empty when there are none.
QRect inkBox(const QImage& image, const QRect& area) {
    // Unites one-pixel rectangles, so the box grows to the smallest rectangle holding every dark
    // pixel; uniting with the initial null QRect gives just the first pixel.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isDark(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Counts what an application watching the text view would see.
class Watcher : public QObject {
public:
    int presses = 0;
    // Returning false lets every event go on to the watched object, so counting never changes what
    // the view receives.
    bool eventFilter(QObject*, QEvent* event) override {
        presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
        return false;
    }
};

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that QFETCH reads in the
// slot of the same name. m_dir lives as long as the test object, so it holds the files of every
// slot until the run ends.
class TestPageView : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Slots use distinct names, so no test reads another test's file.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // Sizes are portrait, in hundredths of a millimetre; the last row expects the default A4 size
    // to survive a type the table does not know.
    void paperTable_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QSize>("size");
        QTest::newRow("16开") << 11 << QSize(18400, 26600);
        QTest::newRow("A4") << 9 << QSize(21000, 29700);
        QTest::newRow("unknown type keeps the paper") << 4711 << QSize(21000, 29700);
    }

    void paperTable() {
        QFETCH(int, type);
        QFETCH(QSize, size);
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        // A new editor starts on A4 portrait.
        QCOMPARE(editor.pageFacet()->pageSizeHundredthsMm(), QSize(21000, 29700));
        // The same type is set twice, so the test also holds that repeating a choice leaves the
        // size where one call put it.
        editor.pageFacet()->setPageSize(-1, type);
        editor.pageFacet()->setPageSize(-1, type);
        QCOMPARE(editor.pageFacet()->pageSizeHundredthsMm(), size);
    }

    void pageSetupDialog() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        // The runner gets the built dialog, changes its controls found by object name, and returns
        // the result the dialog would have returned.
        editor.setDialogRunner([](QDialog& dialog) {
            auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("paperCombo"));
            paper->setCurrentIndex(paper->findData(11));
            dialog.findChild<QRadioButton*>(QStringLiteral("landscapeRadio"))->setChecked(true);
            dialog.findChild<QDoubleSpinBox*>(QStringLiteral("marginLeftSpin"))->setValue(30);
            return int(QDialog::Accepted);
        });
        editor.pageFacet()->pageSetupDialog();
        // The 16开 row of the table is 18400 by 26600 portrait; choosing landscape swaps the sides.
        QCOMPARE(editor.pageFacet()->pageSizeHundredthsMm(), QSize(26600, 18400));
        QCOMPARE(editor.document().page().paperType, 11);
        // The margin spin box works in millimetres: 30 is stored as 3000 hundredths.
        QCOMPARE(editor.document().page().marginLeftHundredthsMm, 3000);
        QVERIFY(editor.isModified());

        editor.setDialogRunner([](QDialog& dialog) {
            dialog.findChild<QRadioButton*>(QStringLiteral("portraitRadio"))->setChecked(true);
            return int(QDialog::Rejected);
        });
        // Rejecting discards the portrait choice made inside the dialog, so the landscape size
        // stays.
        editor.pageFacet()->pageSetupDialog();
        QCOMPARE(editor.pageFacet()->pageSizeHundredthsMm(), QSize(26600, 18400));

        // The printer's own dialogs go through the same runner.
        QStringList titles;
        // Each run of the runner appends the dialog's title; two titles show that printerSetup and
        // printPreview each opened one dialog through it, the preview last.
        editor.setDialogRunner([&](QDialog& dialog) {
            titles << dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        editor.printerSetup();
        editor.printPreview();
        QCOMPARE(titles.size(), 2);
        QCOMPARE(titles.last(), QStringLiteral("打印预览"));
    }

    // Every line must sit inside the text area of one page, never in a gap
    // or a margin, on every sheet and after a paper change.
    void linesStayInsidePages() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        fillPages(editor);
        // Changing the paper after the text is in forces a new layout; the checks below hold for
        // the new page size.
        editor.pageFacet()->setPageSize(-1, 11);
        const EwdPage& page = editor.document().page();
        const PageGeometry geometry(page);
        // Margins are converted to scene pixels, the unit the document layout uses.
        const qreal top = PageGeometry::toPixels(page.marginTopHundredthsMm);
        const qreal bottom = PageGeometry::toPixels(page.marginBottomHundredthsMm);
        QTextDocument* text = editor.document().current();
        QVERIFY(editor.pageFacet()->pageCount() > 2);
        // The view and the facet must agree on the page count.
        QCOMPARE(editor.pageView()->pageCount(), editor.pageFacet()->pageCount());
        QAbstractTextDocumentLayout* layout = text->documentLayout();
        int lastPage = 0;
        for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
            // Line rectangles are relative to their block, so they are moved by the block's origin
            // into document coordinates.
            const QPointF origin = layout->blockBoundingRect(block).topLeft();
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QRectF line = block.layout()->lineAt(i).rect().translated(origin);
                // pageAt picks the page a y falls on; the line must then lie between that page's
                // top and bottom margins, with one pixel of slack either way.
                const int index = geometry.pageAt(line.top());
                const QRectF pageRect = geometry.pageRect(index);
                // The layout works in 1/64 pixel and rounds line tops.
                QVERIFY2(line.top() >= pageRect.top() + top - 1, qPrintable(block.text()));
                QVERIFY2(line.bottom() <= pageRect.bottom() - bottom + 1, qPrintable(block.text()));
                // Blocks are visited in order, so this ends as the page of the last line.
                lastPage = index;
            }
        }
        // The last line's page must be the last page, so the count includes no empty page at the
        // end.
        QCOMPARE(lastPage + 1, editor.pageFacet()->pageCount());
    }

    // An opened document is laid out in steps; the desk grows to every page.
    void openedDocumentGrowsToAllPages() {
        ScriptedPrompter prompter;
        DocumentEditor writer(&prompter);
        // 400 paragraphs give far more pages than the 120 used elsewhere, so the opened file is
        // laid out over several steps.
        fillPages(writer, 400);
        const int pages = writer.pageFacet()->pageCount();
        const QString file = path(QStringLiteral("long.ewd"));
        QVERIFY(writer.saveToPath(file));

        DocumentEditor reader(&prompter);
        QVERIFY(reader.openDocument(file));
        // QTRY_COMPARE keeps the event loop running until the view has grown to the written page
        // count, or times out.
        QTRY_COMPARE(reader.pageView()->pageCount(), pages);
        QCOMPARE(reader.pageFacet()->pageCount(), pages);
        const PageGeometry geometry(reader.document().page());
        // The scene must be exactly as tall as the desk for that many pages.
        QCOMPARE(reader.pageView()->sceneRect().height(), geometry.deskHeight(pages));
    }

    // Page 1 of an empty A4 document. The sizes match A4 at 96 pixels per inch, scaled and
    // rounded: 210 mm / 25.4 × 96 ≈ 793.7 gives 794 and 297 mm ≈ 1122.5 gives 1123; at 50 % they
    // are 396.9 → 397 and 561.3 → 561.
    void pageImageSizes_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("100 %") << 100 << QSize(794, 1123);
        QTest::newRow("50 %") << 50 << QSize(397, 561);
        QTest::newRow("200 %") << 200 << QSize(1587, 2245);
    }

    void pageImageSizes() {
        QFETCH(int, scale);
        QFETCH(QSize, pixels);
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        const QString file = path(QStringLiteral("page%1.bmp").arg(scale));
        // The arguments are file name, 1-based page number, scale in percent and mirroring; the
        // .bmp suffix must give a BMP file, which the reader identifies from the file's content.
        QVERIFY(editor.pageFacet()->writePageImage(file, 1, scale, false));
        QImageReader reader(file);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        QCOMPARE(reader.size(), pixels);
    }

    void pageImageRefusals() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        fillPages(editor);
        const int pages = editor.pageFacet()->pageCount();
        PageFacet* facet = editor.pageFacet();
        // An empty name, page 0 and a page past the end are refused without creating a file and,
        // as the empty prompter log below shows, without a message.
        QVERIFY(!facet->writePageImage(QString(), 1, 100, false));
        QVERIFY(!facet->writePageImage(path(QStringLiteral("zero.bmp")), 0, 100, false));
        QVERIFY(!facet->writePageImage(path(QStringLiteral("beyond.bmp")), pages + 1, 100, false));
        QVERIFY(!QFile::exists(path(QStringLiteral("zero.bmp"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("beyond.bmp"))));
        // Pages are numbered from 1, so the page equal to the count is the last one and is
        // accepted.
        QVERIFY(facet->writePageImage(path(QStringLiteral("last.bmp")), pages, 100, false));
        QVERIFY(prompter.shown().isEmpty());
        // A name that cannot be written is said so, captioned with the
        // program's name.
        QVERIFY(!facet->writePageImage(path(QStringLiteral("no folder/x.bmp")), 1, 100, false));
        // The missing folder makes the write fail, and exactly one message is recorded for it.
        QCOMPARE(prompter.messageTexts().size(), 1);
        QVERIFY2(prompter.messageTexts().first().startsWith(QStringLiteral("无法写入页面图像")),
                 qPrintable(prompter.messageTexts().first()));
        QCOMPARE(prompter.shown().first().message.caption, editor.programName());
    }

    void pageImageShowsBackgroundHeaderAndText() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        PageFacet* facet = editor.pageFacet();
        // Colour values hold red in the low byte and blue in the high byte: 16711680 comes out
        // pure blue here, and 255 reads back as red further down.
        facet->setBackgroundColor(16711680); // blue
        QVERIFY(facet->writePageImage(path(QStringLiteral("blue.png")), 1, 100, false));
        QImage image(path(QStringLiteral("blue.png")));
        // (5,5) lies in the empty top margin, where only the background is drawn.
        QCOMPARE(QColor(image.pixel(5, 5)), QColor(0, 0, 255));

        facet->setBackgroundColor(16777215);
        // The second argument sets the alignment; the checks below show 0 placing the header at
        // the left and 2 placing the footer at the right.
        facet->setHeaderText(QStringLiteral("当前书：长夜"), 0);
        facet->setFooterText(QStringLiteral("字数：0"), 2);
        QTextCursor(editor.document().current()).insertText(QStringLiteral("正文第一行"));
        QVERIFY(facet->writePageImage(path(QStringLiteral("header.png")), 1, 100, false));
        image.load(path(QStringLiteral("header.png")));
        const EwdPage& page = editor.document().page();
        // Margins in pixels at scale 100, so they index the image directly.
        const int left = int(PageGeometry::toPixels(page.marginLeftHundredthsMm));
        const int top = int(PageGeometry::toPixels(page.marginTopHundredthsMm));
        const int width = image.width();
        // The header sits in the top margin at the left, the footer in the
        // bottom margin at the right, the text below the top margin.
        QVERIFY(darkPixels(image, QRect(left, 0, 150, top)) > 20);
        QCOMPARE(darkPixels(image, QRect(width - left - 150, 0, 150, top)), 0);
        QVERIFY(darkPixels(image, QRect(width - left - 150, image.height() - top, 150, top)) > 10);
        QVERIFY(darkPixels(image, QRect(left, top, 200, 40)) > 20);
    }

    // On a dark page, text without a colour of its own is drawn light, in
    // the view, the page image and the header alike; the text itself keeps
    // no colour, so the file is as it was.
    void plainTextStaysReadableOnDarkPages_data() {
        // Each row pairs a page colour, named in the row, with the default text colour the view
        // must choose for it.
        QTest::addColumn<quint32>("colorRef");
        QTest::addColumn<QColor>("text");
        QTest::newRow("黑色") << quint32(0) << QColor(Qt::white);
        QTest::newRow("蓝色") << quint32(16711680) << QColor(Qt::white);
        QTest::newRow("紫色") << quint32(16711824) << QColor(Qt::white);
        QTest::newRow("红色") << quint32(255) << QColor(Qt::black);
        QTest::newRow("灰色") << quint32(8421504) << QColor(Qt::black);
        QTest::newRow("白色") << quint32(16777215) << QColor(Qt::black);
    }

    void plainTextStaysReadableOnDarkPages() {
        QFETCH(quint32, colorRef);
        QFETCH(QColor, text);
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        PageFacet* facet = editor.pageFacet();
        QTextCursor(editor.document().current()).insertText(QStringLiteral("夜色如墨夜色如墨夜色如墨"));
        // The HTML taken before the colour change must come back unchanged: the light colour lives
        // only in the view's default, not in the document's formats.
        const QString html = editor.document().current()->toHtml();
        facet->setBackgroundColor(colorRef);
        // defaultTextColor is the colour used for text that carries no colour of its own.
        QCOMPARE(editor.pageView()->textItem()->defaultTextColor(), text);
        QCOMPARE(editor.document().current()->toHtml(), html);
        QVERIFY(facet->writePageImage(path(QStringLiteral("dark.png")), 1, 100, false));
        const QImage image(path(QStringLiteral("dark.png")));
        // (3,3) lies in the empty top-left margin, so it gives the page colour as drawn.
        const QColor page = image.pixelColor(3, 3);
        // The first line's ink is the text colour, not the page's.
        const QRectF line = editor.document().current()->documentLayout()->blockBoundingRect(
            editor.document().current()->firstBlock());
        // The block rectangle is in desk coordinates; subtracting page 0's top-left moves it into
        // page-image pixels.
        const QRectF onPage = line.translated(-PageGeometry(editor.document().page()).pageRect(0).topLeft());
        int ink = 0;
        for (int y = int(onPage.top()); y < int(onPage.bottom()); ++y)
            for (int x = int(onPage.left()); x < int(onPage.right()); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Counts pixels close to the expected text grey yet clearly unlike the page grey,
                // so background and faint edges are not counted; more than 50 of them means the
                // line was inked in the text colour.
                if (std::abs(qGray(pixel.rgb()) - qGray(text.rgb())) < 60 &&
                    std::abs(qGray(pixel.rgb()) - qGray(page.rgb())) > 60)
                    ++ink;
            }
        QVERIFY2(ink > 50, qPrintable(QString::number(ink)));
    }

    void backgroundPictureModes() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        PageFacet* facet = editor.pageFacet();
        // A green 40 by 30 tile with one red corner pixel makes the tile's origin visible in the
        // page image.
        QImage tile(40, 30, QImage::Format_RGB32);
        tile.fill(Qt::green);
        tile.setPixel(0, 0, qRgb(255, 0, 0));
        const QString picture = writePicture(path(QStringLiteral("tile.bmp")), tile);

        // A missing file and a zero-byte file are both refused, leaving no picture and the
        // document unmodified.
        QVERIFY(!facet->setBackgroundPicture(path(QStringLiteral("missing.bmp")), 1));
        // Opening for writing creates the file, empty.
        QFile(path(QStringLiteral("empty.bmp"))).open(QIODevice::WriteOnly);
        QVERIFY(!facet->setBackgroundPicture(path(QStringLiteral("empty.bmp")), 1));
        QVERIFY(!facet->hasBackgroundPicture());
        QVERIFY(!editor.isModified());

        // Mode 1 tiles the picture.
        QVERIFY(facet->setBackgroundPicture(picture, 1));
        QVERIFY(facet->writePageImage(path(QStringLiteral("tiled.png")), 1, 100, false));
        QImage image(path(QStringLiteral("tiled.png")));
        // Tiles repeat from the page's top-left corner.
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(40, 30)), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(400, 300)), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(1, 1)), QColor(Qt::green));

        // Mode 0 centres the picture at its own size: the page corner stays white, and the page's
        // middle falls inside the 40 by 30 picture.
        QVERIFY(facet->setBackgroundPicture(picture, 0));
        QVERIFY(facet->writePageImage(path(QStringLiteral("centred.png")), 1, 100, false));
        image.load(path(QStringLiteral("centred.png")));
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::white));
        QCOMPARE(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(Qt::green));

        // A colour removes the picture.
        facet->setBackgroundColor(255);
        // Setting a colour clears the picture, and 255 reads back as red.
        QVERIFY(!facet->hasBackgroundPicture());
        QCOMPARE(facet->backgroundColor(), QColor(Qt::red));
    }

    void mirroredPageImage() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        // Red on the left half, blue on the right; with mode 2 at 50 %, pixel (10,100) of the
        // plain image shows the red half.
        QImage halves(100, 100, QImage::Format_RGB32);
        halves.fill(Qt::blue);
        QPainter(&halves).fillRect(0, 0, 50, 100, Qt::red);
        QVERIFY(
            editor.pageFacet()->setBackgroundPicture(writePicture(path(QStringLiteral("h.bmp")), halves), 2));
        const QString plainFile = path(QStringLiteral("plain.bmp"));
        const QString mirrorFile = path(QStringLiteral("mirror.bmp"));
        QVERIFY(editor.pageFacet()->writePageImage(plainFile, 1, 50, false));
        // The last argument mirrors the page image left to right at the same size, so the left
        // edge shows blue and the right edge red.
        QVERIFY(editor.pageFacet()->writePageImage(mirrorFile, 1, 50, true));
        const QImage plain(plainFile);
        const QImage mirrored(mirrorFile);
        QCOMPARE(mirrored.size(), plain.size());
        QCOMPARE(QColor(plain.pixel(10, 100)), QColor(Qt::red));
        QCOMPARE(QColor(mirrored.pixel(10, 100)), QColor(Qt::blue));
        QCOMPARE(QColor(mirrored.pixel(mirrored.width() - 10, 100)), QColor(Qt::red));
    }

    void printsToPdfAndSettingsCancelPrintsNothing() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        fillPages(editor, 10);
        const QString pdf = path(QStringLiteral("out.pdf"));
        // Printing into a PDF file lets the test check the output without a printer.
        editor.printer()->setOutputFormat(QPrinter::PdfFormat);
        editor.printer()->setOutputFileName(pdf);

        QString title;
        // print(true) first opens the print settings dialog; this runner records its title and
        // rejects it.
        editor.setDialogRunner([&](QDialog& dialog) {
            title = dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        // Cancelling the settings makes print return false and writes no file.
        QVERIFY(!editor.print(true));
        QCOMPARE(title, QStringLiteral("打印参数设置"));
        QVERIFY(!QFile::exists(pdf));

        editor.setDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
        // Accepting the settings prints; the file must start with the PDF signature, and no
        // message is shown.
        QVERIFY(editor.print(true));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(4) == "%PDF");
        QVERIFY(prompter.shown().isEmpty());
    }

    // Header and footer come out on paper at the size the page image shows
    // them: the printer's 1200 dpi must not enlarge their letters. The
    // printed PDF is read back at 96 dpi and its ink compared.
    void printedHeaderAndFooterMatchThePageImage() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        PageFacet* facet = editor.pageFacet();
        facet->setHeaderText(QStringLiteral("当前书：长夜 第三卷"), 0);
        facet->setFooterText(QStringLiteral("字数：12345"), 2);
        // The page image at 100 % is the reference: header and footer drawn in screen pixels.
        QVERIFY(facet->writePageImage(path(QStringLiteral("own.png")), 1, 100, false));
        const QImage shown(path(QStringLiteral("own.png")));

        const QString pdf = path(QStringLiteral("paper.pdf"));
        editor.printer()->setOutputFormat(QPrinter::PdfFormat);
        editor.printer()->setOutputFileName(pdf);
        // The printer works at 1200 dpi, far above the image's pixel size, so letters sized in
        // device pixels would come out much smaller or larger than in the image.
        QCOMPARE(editor.printer()->resolution(), 1200);
        QVERIFY(editor.print(false));
        QProcess raster;
        // pdftoppm rasterises the PDF at 96 dpi into paper.png; -singlefile leaves the page number
        // out of the output name.
        raster.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), pdf, path(QStringLiteral("paper"))});
        QVERIFY2(raster.waitForFinished(60000) && raster.exitCode() == 0,
                 "pdftoppm (poppler-utils) reads the printed page");
        const QImage paper(path(QStringLiteral("paper.png")));
        QVERIFY(!paper.isNull());
        // At 96 dpi the printed page and the image must agree in size to within one pixel of
        // rounding.
        QVERIFY(qAbs(paper.width() - shown.width()) <= 1 && qAbs(paper.height() - shown.height()) <= 1);

        // The ink of the top and of the bottom margin, box for box.
        const EwdPage& page = editor.document().page();
        const int top = int(PageGeometry::toPixels(page.marginTopHundredthsMm));
        const int bottom = int(PageGeometry::toPixels(page.marginBottomHundredthsMm));
        // The smaller of the two sizes keeps every box inside both images.
        const int width = std::min(paper.width(), shown.width());
        const int height = std::min(paper.height(), shown.height());
        // Full-width strips of the top and bottom margin, the bottom one placed from the common
        // height.
        const QList<QRect> margins{QRect(0, 0, width, top), QRect(0, height - bottom, width, bottom)};
        for (const QRect& margin : margins) {
            const QRect onScreen = inkBox(shown, margin);
            const QRect onPaper = inkBox(paper, margin);
            // The image's margin must hold letters at least 6 pixels tall, so the comparison never
            // passes on two empty boxes.
            QVERIFY(onScreen.height() > 5);
            // Allowed differences: 3 pixels in height, 6 in width, and 6 in the Manhattan distance
            // between the box centres.
            QVERIFY2(qAbs(onPaper.height() - onScreen.height()) <= 3 &&
                         qAbs(onPaper.width() - onScreen.width()) <= 6 &&
                         (onPaper.center() - onScreen.center()).manhattanLength() <= 6,
                     qPrintable(QStringLiteral("paper %1x%2 at %3,%4; image %5x%6 at %7,%8")
                                    .arg(onPaper.width())
                                    .arg(onPaper.height())
                                    .arg(onPaper.x())
                                    .arg(onPaper.y())
                                    .arg(onScreen.width())
                                    .arg(onScreen.height())
                                    .arg(onScreen.x())
                                    .arg(onScreen.y())));
        }
        // Nothing of the margins' letters reaches into the written area.
        const int left = int(PageGeometry::toPixels(page.marginLeftHundredthsMm));
        // The strip between the margins, kept 4 pixels away from each and inset by the left margin
        // on both sides, must hold no ink; the page has no body text, so any ink there would come
        // from the header or footer.
        QCOMPARE(darkPixels(paper, QRect(left, top + 4, width - 2 * left, height - top - bottom - 8)), 0);
    }

    // Paper and orientation chosen in "打印设置" are what "打印" prints on:
    // A5 landscape pages, the document's page scaled to fit. Without a
    // choice the paper is the document's own page.
    void printSetupPaperIsKept() {
        // Reads each page's size in points straight from the raw PDF by matching MediaBox entries
        // with a zero origin, one size per page.
        auto mediaBoxes = [](const QString& file) {
            QFile pdf(file);
            pdf.open(QIODevice::ReadOnly);
            static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
            QList<QSizeF> sizes;
            auto it = box.globalMatch(QString::fromLatin1(pdf.readAll()));
            while (it.hasNext()) {
                const auto m = it.next();
                sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            }
            return sizes;
        };
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        fillPages(editor, 3);
        editor.printer()->setOutputFormat(QPrinter::PdfFormat);

        const QString own = path(QStringLiteral("own.pdf"));
        editor.printer()->setOutputFileName(own);
        // Without a setup choice, pages come out on the document's own portrait page, taller than
        // wide.
        QVERIFY(editor.print(false));
        const QList<QSizeF> ownPages = mediaBoxes(own);
        QVERIFY(!ownPages.isEmpty());
        QVERIFY(ownPages.first().height() > ownPages.first().width());

        bool systemDialog = false;
        // Acts as the user in the system print dialog: checks that it is a QPrintDialog with the
        // expected title, then sets A5 landscape on the printer.
        editor.setDialogRunner([&](QDialog& dialog) {
            systemDialog =
                qobject_cast<QPrintDialog*>(&dialog) && dialog.windowTitle() == QStringLiteral("打印设置");
            editor.printer()->setPageSize(QPageSize(QPageSize::A5));
            editor.printer()->setPageOrientation(QPageLayout::Landscape);
            return int(QDialog::Accepted);
        });
        editor.printerSetup();
        QVERIFY(systemDialog);
        const QString chosen = path(QStringLiteral("a5.pdf"));
        editor.printer()->setOutputFileName(chosen);
        // "打印参数设置" names where the pages go and on what paper.
        QString shown;
        // The settings dialog's printerLabel must name the output file, the A5 paper and the
        // landscape orientation.
        editor.setDialogRunner([&](QDialog& dialog) {
            shown = dialog.findChild<QLabel*>(QStringLiteral("printerLabel"))->text();
            return int(QDialog::Accepted);
        });
        QVERIFY(editor.print(true));
        QVERIFY2(shown.contains(chosen) && shown.contains(QStringLiteral("A5")) &&
                     shown.contains(QStringLiteral("横向")),
                 qPrintable(shown));
        const QList<QSizeF> pages = mediaBoxes(chosen);
        // The same number of pages are printed, only on other paper.
        QCOMPARE(pages.size(), ownPages.size());
        for (const QSizeF& page : pages) {
            // A5 landscape in points: 210 mm / 25.4 × 72 ≈ 595.3 wide and 148 mm ≈ 419.5 high.
            QVERIFY2(qAbs(page.width() - 595.3) < 2 && qAbs(page.height() - 419.5) < 2,
                     qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        }
    }

    // Expected values are Windows virtual-key codes: letters and digits use their ASCII codes, a
    // shifted symbol gives the code of the key it is on, so ! gives 49 for the 1 key, and keys
    // without a code give 0.
    void windowsKeyCodes_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("code");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 13;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 13;
        QTest::newRow("A") << int(Qt::Key_A) << 65;
        QTest::newRow("Z") << int(Qt::Key_Z) << 90;
        QTest::newRow("0") << int(Qt::Key_0) << 48;
        QTest::newRow("! on the 1 key") << int(Qt::Key_Exclam) << 49;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 8;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 46;
        QTest::newRow("F1") << int(Qt::Key_F1) << 112;
        QTest::newRow("Left") << int(Qt::Key_Left) << 37;
        QTest::newRow("comma") << int(Qt::Key_Comma) << 0xBC;
        QTest::newRow("no Windows key") << int(Qt::Key_unknown) << 0;
    }

    void windowsKeyCodes() {
        QFETCH(int, qtKey);
        QFETCH(int, code);
        QCOMPARE(KeyCodes::windowsKeyCode(qtKey), code);
    }

    void notifications() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        editor.resize(800, 600);
        // The editor must be shown and exposed before synthetic mouse events are delivered to it.
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QSignalSpy clicks(&editor, &DocumentEditor::leftButtonDown);
        QSignalSpy keys(&editor, &DocumentEditor::keyNotified);
        QWidget* view = editor.textView();
        // Only the left button emits leftButtonDown, and a left click also gives the text view
        // focus.
        QTest::mouseClick(view, Qt::RightButton, {}, QPoint(300, 100));
        QCOMPARE(clicks.size(), 0);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(300, 100));
        QCOMPARE(clicks.size(), 1);
        QVERIFY(view->hasFocus());

        // A real click lands on the viewport; watchers of the view see it too.
        Watcher watcher;
        view->installEventFilter(&watcher);
        // A click on the page view's viewport counts as a click on the text view: the signal
        // fires, and the watcher installed on the text view sees exactly one press; a direct click
        // is seen as well.
        QTest::mouseClick(editor.pageView()->viewport(), Qt::LeftButton, {}, QPoint(320, 120));
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(watcher.presses, 1);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(300, 100));
        QCOMPARE(clicks.size(), 3);
        QCOMPARE(watcher.presses, 2);

        // Unshifted A types a lower-case a, Return is stored as a carriage return in the sheet
        // text, and Shift+Z types Z.
        QTest::keyClick(view, Qt::Key_A);
        QTest::keyClick(view, Qt::Key_5);
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, 'Z', Qt::ShiftModifier);
        // The first argument of each keyNotified emission is the Windows key code: 5 gives 53,
        // Return 13, and Shift is reported as 16 before Z's 90.
        QList<int> codes;
        for (const QList<QVariant>& key : keys)
            codes << key.first().toInt();
        // Shift itself is a key, as on Windows.
        QCOMPARE(codes, (QList<int>{65, 53, 13, 16, 90}));
        // The keys reached the text.
        QCOMPARE(editor.sheetFacet()->currentSheetText(), QStringLiteral("a5\rZ"));
    }

    void clickBelowTheTextStillTypesIntoIt() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        editor.resize(800, 600);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // One short line of text, so most of the first page lies below it.
        editor.insertText(2, QString(), QStringLiteral("第一行"));
        QWidget* viewport = editor.pageView()->viewport();
        // Far below the one line, still on the first page.
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          QPoint(viewport->width() / 2, viewport->height() - 20));
        // The click below the line must still leave the cursor in the text, at its end, so the
        // typed x is appended; the sheet, holding only unformatted typing, is saved as plain.
        QTest::keyClick(editor.textView(), Qt::Key_X);
        QCOMPARE(editor.sheetFacet()->currentSheetText(), QStringLiteral("第一行x"));
        // Typed text carries no formatting of its own, so the sheet is saved as plain text.
        QVERIFY(editor.document().toContent().sheets.at(0).plain);
    }
};

QTEST_MAIN(TestPageView)
#include "test_page_view.moc"
