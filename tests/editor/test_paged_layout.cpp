// The sheet's own page layout: it puts text where Qt's layout put it, an
// edit leaves the pages exactly as a layout from scratch would, and a sheet
// it cannot place goes back to Qt's layout without the author noticing.
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page/page_geometry.h"
#include "editor/page/page_view.h"
#include "editor/page/paged_text_layout.h"
#include "editor/page_facet.h"
#include "platform/scripted_prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

using namespace yz;
using namespace yz::editor;

namespace {

// Builds text of exactly `characters` characters, one per pass, by stepping through the word pool
// with stride 7 from `seed`. For example, seed 2 takes pool characters 2, 9, 16 and so on,
// wrapping modulo the pool size. Different seeds rearrange the same mixed CJK and Latin
// characters, so lines break at different places. A count of zero or less gives an empty string.
QString prose(int characters, int seed) {
    static const QString words =
        QStringLiteral("天色渐暗，山门前的石阶上落满了枯叶。少年背着剑匣一步步往上走，"
                       "身后是三千里风雪。The quick brown fox jumps over the lazy dog. ");
    QString text;
    for (int i = 0; text.size() < characters; ++i)
        text += words.at((i * 7 + seed) % words.size());
    return text;
}

// A sheet as the editor sets it up: the page, its margins and the font.
QTextDocument* sheet(QObject* parent, bool ours) {
    // Parenting the document to `parent` lets a stack-local owner in each test free it.
    auto* text = new QTextDocument(parent);
    text->setDefaultFont(EditorDocument::defaultFont());
    // The page and its margins go on before the layout is chosen, so the Qt sheet and the paged
    // sheet share one geometry and differ only in their layout.
    PageGeometry(EwdPage()).applyTo(text);
    if (ours)
        text->setDocumentLayout(new PagedTextLayout(text));
    return text;
}

using Build = std::function<void(QTextCursor&)>;

// Paragraph i gets length + (i*37) % length characters, which is always in [length, 2*length). For
// example, length 900 and i = 3 gives 1011. A block is opened before every paragraph but the
// first, so `count` paragraphs make `count` blocks.
void paragraphs(QTextCursor& cursor, int count, int length) {
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(prose(length + (i * 37) % length, i));
    }
}

// Where every line of every paragraph is, page by page.
QList<QPointF> linePositions(QTextDocument* text) {
    // A line's position is relative to its block, so the block's bounding rect is added to make it
    // absolute. Blocks are visited in document order, and table-cell blocks are included, so two
    // documents with equal text can be compared entry by entry.
    QList<QPointF> positions;
    QAbstractTextDocumentLayout* layout = text->documentLayout();
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i)
            positions << box.topLeft() + lines->lineAt(i).position();
    }
    return positions;
}

// Coordinates may differ by up to 0.02 pixel on each axis. On a mismatch, `why` gets the first
// differing count or line, and the caller prints it.
bool samePlaces(const QList<QPointF>& a, const QList<QPointF>& b, QString* why) {
    if (a.size() != b.size()) {
        *why = QStringLiteral("%1 lines against %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (std::abs(a[i].x() - b[i].x()) > 0.02 || std::abs(a[i].y() - b[i].y()) > 0.02) {
            *why = QStringLiteral("line %1 at (%2, %3) against (%4, %5)")
                       .arg(i)
                       .arg(a[i].x())
                       .arg(a[i].y())
                       .arg(b[i].x())
                       .arg(b[i].y());
            return false;
        }
    }
    return true;
}

// What the layout draws of `area` on white paper.
QImage drawnArea(QTextDocument* text, const QRectF& area,
                 QAbstractTextDocumentLayout::PaintContext context = {}) {
    // The image is the area's size, rounded by toSize. The translation maps the area's top-left
    // corner to the image origin, and the clip keeps the layout from drawing outside the area.
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    context.clip = area;
    text->documentLayout()->draw(&painter, context);
    return image;
}

} // namespace

class TestPagedLayout : public QObject {
    Q_OBJECT

private slots:
    // Each row's builder is run unchanged on both the Qt sheet and the paged sheet, so each row
    // names one kind of content the two layouts must agree on.
    void placesTextAsQtDid_data() {
        QTest::addColumn<Build>("build");
        QTest::newRow("long paragraphs across pages")
            << Build([](QTextCursor& c) { paragraphs(c, 60, 900); });
        QTest::newRow("short lines and empty paragraphs") << Build([](QTextCursor& c) {
            for (int i = 0; i < 100; ++i) {
                // Every fifth paragraph is empty. A block follows every paragraph, so the sheet
                // also ends with an empty block.
                c.insertText(i % 5 == 0 ? QString() : prose(10 + i % 30, i));
                c.insertBlock();
            }
        });
        QTest::newRow("margins, indents and spacing") << Build([](QTextCursor& c) {
            for (int i = 0; i < 80; ++i) {
                QTextBlockFormat format;
                // Each setting cycles with its own modulus, so neighbouring paragraphs mix them
                // differently. For example, i = 6 gives top 0, bottom 10, no first-line indent,
                // left margin 10, indent 0, 150% line height and justified text.
                format.setTopMargin(i % 3 * 6);
                format.setBottomMargin(i % 4 * 5);
                format.setTextIndent(i % 2 ? 32 : 0);
                format.setLeftMargin(i % 5 * 10);
                format.setIndent(i % 7 == 0 ? 1 : 0);
                if (i % 3 == 0)
                    format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
                else if (i % 3 == 1)
                    format.setLineHeight(30, QTextBlockFormat::FixedHeight);
                format.setAlignment(i % 4 == 0   ? Qt::AlignCenter
                                    : i % 4 == 1 ? Qt::AlignRight
                                                 : Qt::AlignJustify);
                // The first paragraph takes the format of the block the sheet already has, so no
                // empty leading block is left.
                if (i > 0)
                    c.insertBlock(format);
                else
                    c.setBlockFormat(format);
                c.insertText(prose(200 + i * 13 % 400, i));
            }
        });
        QTest::newRow("page breaks") << Build([](QTextCursor& c) {
            for (int i = 0; i < 30; ++i) {
                QTextBlockFormat format;
                // Both conditions can never hold for the same i, since i%4 == 1 needs an odd i and
                // i%6 == 2 needs an even one. No block has its before-policy overwritten by an
                // after-policy.
                if (i % 4 == 1)
                    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                if (i % 6 == 2)
                    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
                c.insertBlock(format);
                c.insertText(prose(300, i));
            }
        });
        QTest::newRow("pictures in the text") << Build([](QTextCursor& c) {
            QImage picture(120, 90, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            // The picture is registered once under a URL that every image format names. Every
            // third image asks for width 240 with no height, so it is laid out at a width other
            // than its natural one.
            c.document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("yz://p")), picture);
            for (int i = 0; i < 30; ++i) {
                c.insertText(prose(100 + i * 17 % 300, i));
                QTextImageFormat image;
                image.setName(QStringLiteral("yz://p"));
                if (i % 3 == 1)
                    image.setWidth(240);
                c.insertImage(image);
                c.insertText(prose(50, i + 1));
                c.insertBlock();
            }
        });
        QTest::newRow("lists") << Build([](QTextCursor& c) {
            paragraphs(c, 3, 200);
            c.insertBlock();
            // Blocks inserted while the cursor is in the list keep its block format, so the 40
            // items join the list.
            QTextList* list = c.createList(QTextListFormat::ListDecimal);
            for (int i = 0; i < 40; ++i) {
                if (i > 0)
                    c.insertBlock();
                c.insertText(prose(60 + i * 11 % 200, i));
            }
            list->add(c.block());
            // A default block format has no list attached, so the closing paragraph falls outside
            // the list.
            c.insertBlock(QTextBlockFormat());
            c.insertText(prose(300, 3));
        });
    }

    // The plain text is compared first, so a later line mismatch comes from placement, not from
    // different content. Then line places, total height and page count must all match.
    void placesTextAsQtDid() {
        QFETCH(Build, build);
        QObject owner;
        QTextDocument* qt = sheet(&owner, false);
        QTextDocument* ours = sheet(&owner, true);
        for (QTextDocument* text : {qt, ours}) {
            QTextCursor cursor(text);
            build(cursor);
        }
        QCOMPARE(ours->toPlainText(), qt->toPlainText());
        QString why;
        QVERIFY2(samePlaces(linePositions(ours), linePositions(qt), &why), qPrintable(why));
        QCOMPARE(ours->documentLayout()->documentSize().height(),
                 qt->documentLayout()->documentSize().height());
        QCOMPARE(ours->pageCount(), qt->pageCount());
    }

    // A page drawn by this layout looks as Qt's drew it: text, pictures,
    // a selection and the caret.
    void drawsAsQtDid() {
        QObject owner;
        QTextDocument* qt = sheet(&owner, false);
        QTextDocument* ours = sheet(&owner, true);
        QImage picture(120, 90, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // Resources belong to each document, so the picture is added to both sheets.
        for (QTextDocument* text : {qt, ours}) {
            text->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("yz://p")), picture);
            QTextCursor cursor(text);
            for (int i = 0; i < 12; ++i) {
                QTextCharFormat colour;
                // Colour alternates between paragraphs and every third paragraph is underlined, so
                // the comparison covers format changes drawn inside runs.
                colour.setForeground(i % 2 ? QColor(Qt::darkRed) : QColor(Qt::black));
                colour.setFontUnderline(i % 3 == 0);
                cursor.insertText(prose(200 + i * 31 % 300, i), colour);
                QTextImageFormat image;
                image.setName(QStringLiteral("yz://p"));
                cursor.insertImage(image);
                cursor.insertBlock();
            }
        }
        const auto render = [](QTextDocument* text) {
            QAbstractTextDocumentLayout::PaintContext context;
            // Twelve paragraphs of at least 200 characters plus a picture each make sure positions
            // 1400 to 1700 exist. The caret and the selection therefore lie in real text.
            context.cursorPosition = 1500;
            QAbstractTextDocumentLayout::Selection selection;
            selection.cursor = QTextCursor(text);
            selection.cursor.setPosition(1400);
            selection.cursor.setPosition(1700, QTextCursor::KeepAnchor);
            selection.format.setBackground(Qt::blue);
            selection.format.setForeground(Qt::white);
            context.selections << selection;
            // Only the second page (index 1) is drawn, so pieces that sit after a page break are
            // compared.
            return drawnArea(text, PageGeometry(EwdPage()).pageRect(1), context);
        };
        const QImage mine = render(ours);
        const QImage theirs = render(qt);
        // On a difference, both images are saved to the working directory for inspection before
        // the test fails.
        if (mine != theirs) {
            mine.save(QStringLiteral("paged_layout_ours.png"));
            theirs.save(QStringLiteral("paged_layout_qt.png"));
            QFAIL("the page differs from Qt's; see paged_layout_*.png");
        }
    }

    // Any run of edits leaves every line where a layout from scratch of the
    // same text puts it.
    void editsLeaveWhatAFreshLayoutGives() {
        QObject owner;
        QTextDocument* text = sheet(&owner, true);
        QTextCursor cursor(text);
        paragraphs(cursor, 40, 500);
        // Four tables go in at 1/6, 2/6, 3/6 and 4/6 of the character count at the time of each
        // insertion. They have 4, 7, 10 and 13 rows. Odd t gives collapsed borders, padding 4 and
        // full width. Row r fills column r%3, so text moves across the columns.
        for (int t = 0; t < 4; ++t) {
            cursor.setPosition(text->characterCount() * (t + 1) / 6);
            cursor.insertBlock();
            QTextTableFormat format;
            if (t % 2) {
                format.setBorderCollapse(true);
                format.setCellPadding(4);
                format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            }
            QTextTable* table = cursor.insertTable(4 + t * 3, 3, format);
            for (int r = 0; r < table->rows(); ++r)
                table->cellAt(r, r % 3).firstCursorPosition().insertText(prose(5 + r * 7 % 80, r));
        }

        // A fixed seed replays the same edits on each run, so a failure reported at a step can be
        // reproduced.
        QRandomGenerator random(20261214);
        for (int step = 0; step < 400; ++step) {
            QTextCursor edit(text);
            // bounded(n) returns [0, n), so the position stops before the final paragraph
            // separator.
            edit.setPosition(random.bounded(text->characterCount() - 1));
            // Nine equally likely cases: short insertions get two of them, so small typing edits
            // are the most common.
            switch (random.bounded(9)) {
            case 0:
            case 1:
                edit.insertText(prose(1 + random.bounded(3), step));
                break;
            case 2:
                edit.insertText(prose(300 + random.bounded(900), step));
                break;
            case 3:
                edit.insertBlock();
                break;
            case 4:
                // The end is clamped to characterCount() - 1 so the selection never reaches past
                // the last valid position.
                edit.setPosition(std::min(text->characterCount() - 1, edit.position() + random.bounded(400)),
                                 QTextCursor::KeepAnchor);
                edit.removeSelectedText();
                break;
            case 5:
                edit.deletePreviousChar();
                break;
            case 7: // undo takes tables away and brings them back
                text->undo();
                break;
            case 8:
                // Odd steps redo. Even steps add a 2x2 table only when the cursor is outside a
                // table, which keeps the sheet on the paged layout.
                if (step % 2)
                    text->redo();
                else if (!edit.currentTable()) // a table in a table goes to Qt's layout
                    edit.insertTable(2, 2);
                break;
            case 6:
                if (QTextTable* table = edit.currentTable()) {
                    if (step % 3 == 0)
                        table->insertRows(table->cellAt(edit).row(), 1);
                    else if (step % 3 == 1 && table->rows() > 2)
                        table->mergeCells(0, 0, 2, 1);
                    else
                        edit.insertText(prose(40, step));
                }
                break;
            }
            // Checking only on steps 9, 19, …, 399 lets ten edits pile up between checks, 40
            // checks in all.
            if (step % 10 != 9)
                continue;
            // The clone gets the default font and page size set again before the paged layout is
            // attached, so the fresh layout runs on the same page as the edited one.
            std::unique_ptr<QTextDocument> fresh(text->clone());
            fresh->setDefaultFont(text->defaultFont());
            fresh->setPageSize(text->pageSize());
            fresh->setDocumentLayout(new PagedTextLayout(fresh.get()));
            QString why;
            QVERIFY2(samePlaces(linePositions(text), linePositions(fresh.get()), &why),
                     qPrintable(QStringLiteral("after step %1: %2").arg(step).arg(why)));
            // The whole document size must match too, not only line places, so the page count
            // after edits agrees.
            QCOMPARE(text->documentLayout()->documentSize(), fresh->documentLayout()->documentSize());
        }
    }

    // A click on a character's place finds that character, in paragraphs
    // and in table cells, on any page.
    void clicksFindTheirCharacter() {
        QObject owner;
        QTextDocument* text = sheet(&owner, true);
        QTextCursor cursor(text);
        paragraphs(cursor, 20, 700);
        cursor.insertBlock();
        QTextTable* table = cursor.insertTable(3, 2);
        for (int r = 0; r < 3; ++r)
            table->cellAt(r, 1).firstCursorPosition().insertText(prose(30 + r * 20, r));
        QAbstractTextDocumentLayout* layout = text->documentLayout();
        // Every 97th position is probed, stopping before the final separator.
        for (int position = 0; position < text->characterCount() - 1; position += 97) {
            const QTextBlock block = text->findBlock(position);
            const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
            const QRectF box = layout->blockBoundingRect(block);
            const qreal x = box.left() + line.cursorToX(position - block.position());
            // The point sits half a pixel right of the caret position and halfway down the line. A
            // fuzzy hit there must return exactly that position, in body text and in cells alike.
            const QPointF point(x + 0.5, box.top() + line.y() + line.height() / 2);
            QCOMPARE(layout->hitTest(point, Qt::FuzzyHit), position);
        }
        // The last cell's block must lie within the table frame's rect, so frames are placed
        // consistently with their cells.
        QVERIFY(layout->frameBoundingRect(table).contains(
            layout->blockBoundingRect(table->cellAt(2, 1).firstCursorPosition().block())));
    }

    // A table row that would cross the foot of a page starts the next page
    // whole; the text after the table follows it.
    void tableRowsStayWhole() {
        QObject owner;
        QTextDocument* text = sheet(&owner, true);
        QTextCursor cursor(text);
        // A block before the table keeps it from sitting at the very start of the sheet.
        cursor.insertBlock();
        QTextTable* table = cursor.insertTable(80, 2);
        for (int r = 0; r < 80; ++r)
            table->cellAt(r, 0).firstCursorPosition().insertText(prose(40 + r % 5 * 30, r));
        const PageGeometry geometry{EwdPage()};
        QAbstractTextDocumentLayout* layout = text->documentLayout();
        int pagesCrossed = 0;
        for (int r = 0; r < 80; ++r) {
            const QRectF first = layout->blockBoundingRect(table->cellAt(r, 0).firstCursorPosition().block());
            // The first cell block of each row must start and end on the same page, inside that
            // page's rect.
            const int page = geometry.pageAt(first.top());
            QCOMPARE(geometry.pageAt(first.bottom()), page);
            QVERIFY(first.bottom() <= geometry.pageRect(page).bottom());
            // A row counts as crossing when it starts on a later page than the row before. At
            // least one crossing proves the 80 rows spanned a page boundary.
            if (r > 0 &&
                page > geometry.pageAt(
                           layout->blockBoundingRect(table->cellAt(r - 1, 0).firstCursorPosition().block())
                               .top()))
                ++pagesCrossed;
        }
        QVERIFY(pagesCrossed >= 1);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("表后"));
        // Text typed after the table must begin at or below the table's bottom, allowing 20
        // pixels.
        QVERIFY(layout->blockBoundingRect(cursor.block()).top() >=
                layout->frameBoundingRect(table).bottom() - 20);
    }

    // A cell holding more than a page runs on over the pages, each of its
    // lines inside a page's text area, and the next row follows it.
    void aRowTallerThanAPageRunsOn() {
        QObject owner;
        QTextDocument* text = sheet(&owner, true);
        QTextCursor cursor(text);
        cursor.insertText(prose(400, 1));
        cursor.insertBlock();
        QTextTable* table = cursor.insertTable(3, 2);
        QTextCursor cell = table->cellAt(1, 1).firstCursorPosition();
        // Six 700-character paragraphs in one cell make a cell far taller than a page.
        for (int i = 0; i < 6; ++i) {
            cell.insertText(prose(700, i));
            cell.insertBlock();
        }
        table->cellAt(2, 0).firstCursorPosition().insertText(QStringLiteral("下一行"));
        const EwdPage page;
        const PageGeometry geometry(page);
        // The page margins are stored in hundredths of a millimetre and converted to pixels for
        // comparison with layout coordinates.
        const qreal top = PageGeometry::toPixels(page.marginTopHundredthsMm);
        const qreal bottom = PageGeometry::toPixels(page.marginBottomHundredthsMm);
        QAbstractTextDocumentLayout* layout = text->documentLayout();
        int pages = 0;
        // The loop visits every block from the cell's first block while a block starts at or
        // before the cell's last position.
        for (QTextBlock block = table->cellAt(1, 1).firstCursorPosition().block();
             block.position() <= table->cellAt(1, 1).lastPosition(); block = block.next()) {
            const QPointF origin = layout->blockBoundingRect(block).topLeft();
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QRectF line = block.layout()->lineAt(i).rect().translated(origin);
                const QRectF area = geometry.pageRect(geometry.pageAt(line.top()));
                // Each line must sit between the top and bottom margins of the page it starts on,
                // allowing one pixel.
                QVERIFY(line.top() >= area.top() + top - 1);
                QVERIFY(line.bottom() <= area.bottom() - bottom + 1);
                pages = std::max(pages, geometry.pageAt(line.top()));
            }
        }
        // Page indices start at 0, so an index of at least 2 means the cell reached a third page.
        QVERIFY(pages >= 2);
        // Nothing of the table is drawn in the bottom margin and the gap
        // between the first two pages, where the footer and header go.
        const QRectF footer(geometry.pageRect(0).left(), geometry.pageRect(0).bottom() - bottom + 2,
                            geometry.pageRect(0).width(), bottom + PageGeometry::kGap + top - 4);
        const QImage margins = drawnArea(text, footer);
        for (int y = 0; y < margins.height(); ++y)
            for (int x = 0; x < margins.width(); ++x)
                QVERIFY2(margins.pixel(x, y) == qRgb(255, 255, 255),
                         qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
        const QRectF last = layout->blockBoundingRect(table->cellAt(1, 1).lastCursorPosition().block());
        const QRectF next = layout->blockBoundingRect(table->cellAt(2, 0).firstCursorPosition().block());
        // The next row must start below the tall cell's last block, after the cell has run on.
        QVERIFY(next.top() > last.bottom());
    }

    // A frame of its own is beyond this layout: the sheet goes back to Qt's
    // layout, unmodified, with its text where it was.
    void aSheetItCannotPlaceGoesBackToQt() {
        EditorDocument document;
        QTextDocument* text = document.current();
        // A fresh editor document starts on the paged layout. This precondition makes the later
        // switch back meaningful.
        QVERIFY(qobject_cast<PagedTextLayout*>(text->documentLayout()));
        QTextCursor cursor(text);
        cursor.insertText(prose(500, 1));
        // Clearing the modified flag first lets the test show that the switch back does not mark
        // the document changed.
        document.setModified(false);
        int changes = 0;
        connect(text, &QTextDocument::contentsChange, this, [&] { ++changes; });
        QTextFrameFormat frame;
        frame.setBorder(2);
        document.quietly([&] { cursor.insertFrame(frame); });
        // Only changes after the frame insertion count. The switch may happen later, so QTRY waits
        // on the event loop, and the count must not move in the meantime.
        const int before = changes;
        QTRY_VERIFY(!qobject_cast<PagedTextLayout*>(text->documentLayout()));
        QCOMPARE(changes, before);
        QVERIFY(!document.isModified());
        // The document must still have a nonzero height after the switch, so it was laid out
        // again.
        QVERIFY(text->documentLayout()->documentSize().height() > 0);
    }

    // A table inside a table pasted into the page: the view goes on with
    // Qt's layout, follows its pages and shows what is typed after.
    void aPastedNestedTableKeepsTheViewWorking() {
        ScriptedPrompter prompter;
        DocumentEditor editor(&prompter);
        editor.resize(900, 700);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTextDocument* text = editor.document().current();
        // 3000 characters already fill more than a page, so the paste lands after a page break.
        QTextCursor(text).insertText(prose(3000, 2));
        auto* mime = new QMimeData;
        mime->setHtml(QStringLiteral("<table border=1><tr><td>外<table border=1><tr><td>内</td></tr></table>"
                                     "</td></tr></table><p>粘贴之后</p>"));
        QGuiApplication::clipboard()->setMimeData(mime);
        editor.textView()->setFocus();
        // Ctrl+End puts the caret at the end before the paste, so the nested table follows the
        // text.
        QTest::keyClick(editor.textView(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(editor.textView(), Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(!qobject_cast<PagedTextLayout*>(text->documentLayout()));
        // One hundred typings of "more " add 500 characters, which forces the page count to change
        // after the paste.
        for (int i = 0; i < 100; ++i)
            QTest::keyClicks(editor.textView(), QStringLiteral("more "));
        // The view's page count must catch up with the facet's once the document is on Qt's
        // layout.
        QTRY_COMPARE(editor.pageView()->pageCount(), editor.pageFacet()->pageCount());
        QVERIFY(editor.pageView()->pageCount() >= 2);
        QVERIFY(text->toPlainText().endsWith(QStringLiteral("more more ")));
        // The caret must lie below the top of the second page, so the view follows the text typed
        // after the paste.
        QVERIFY(editor.pageView()->caretRect().top() > PageGeometry(EwdPage()).pageRect(1).top());
    }
};

// Builds the test executable's main, which creates the application object and runs each private
// slot, with data rows where they are given.
QTEST_MAIN(TestPagedLayout)
#include "test_paged_layout.moc"
