// A rich sheet stored as its own structure must come back as the very
// document it was: the same HTML as the sheet itself gives, for every kind of
// paragraph, run, list, picture and table an author makes.
#include "editor/closed_text_document.h"
#include "editor/ewd/ewd_codec.h"
#include "editor/ewd/ewd_structured_sheet.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <random>

using namespace yz::editor;

namespace {

// Encodes an 8×6 solid PNG as a data URL to serve as an image name; the fill is fixed, so every
// call returns the same string.
QString pictureName() {
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(QColor(0x33, 0x66, 0x99));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Picks one of seven cases; cases 5 and 6 fall to default and give an empty format, so about two
// runs in seven are plain. Case 2 gives point sizes 8 to 27.
QTextCharFormat randomCharFormat(std::mt19937& rng) {
    QTextCharFormat format;
    switch (rng() % 7) {
    case 0:
        format.setFontWeight(QFont::Bold);
        break;
    case 1:
        format.setForeground(QColor(int(rng() % 256), 0, 128));
        break;
    case 2:
        format.setFontItalic(true);
        format.setFontPointSize(8 + rng() % 20);
        break;
    case 3:
        format.setFontFamilies({QStringLiteral("Noto Sans CJK SC")});
        format.setBackground(QColor(Qt::yellow));
        break;
    case 4:
        // A revision mark: who and when ride along as properties of our own.
        format.setProperty(QTextFormat::UserProperty + 0x5900, 1);
        format.setProperty(QTextFormat::UserProperty + 0x5901, QStringLiteral("作者"));
        format.setProperty(QTextFormat::UserProperty + 0x5902,
                           QDateTime(QDate(2026, 12, 14), QTime(6, 30), Qt::OffsetFromUTC, 8 * 3600));
        format.setFontUnderline(true);
        break;
    default:
        break;
    }
    return format;
}

// Each word is taken whole. The list mixes tabs, a literal backslash followed by n, a line
// separator, a character outside the Basic Multilingual Plane, a carriage return and bare spaces:
// text that a line- and tab-based store has to escape and restore.
QString randomText(std::mt19937& rng) {
    static const QList<QString> words{QStringLiteral("天地玄黄"), QStringLiteral("宇宙洪荒"),
                                      QStringLiteral("\t制表"),   QStringLiteral("反斜杠\\n不是换行"),
                                      QStringLiteral("\u2028"),   QStringLiteral("\U00020000"),
                                      QStringLiteral("a\rb"),     QStringLiteral("  ")};
    return words.at(int(rng() % words.size()));
}

// Starts a new block, ending the cursor's current paragraph. It gets an alignment one time in
// three and an indent one time in four, then zero to four runs.
void randomParagraph(QTextCursor& cursor, std::mt19937& rng) {
    QTextBlockFormat block;
    if (rng() % 3 == 0)
        block.setAlignment(rng() % 2 ? Qt::AlignHCenter : Qt::AlignRight);
    if (rng() % 4 == 0)
        block.setTextIndent(24);
    cursor.insertBlock(block, randomCharFormat(rng));
    const int runs = int(rng() % 5);
    for (int i = 0; i < runs; ++i) {
        // One run in twelve is a 16-wide picture instead of text.
        if (rng() % 12 == 0) {
            QTextImageFormat image;
            image.setName(pictureName());
            image.setWidth(16);
            cursor.insertImage(image);
        } else {
            cursor.insertText(randomText(rng), randomCharFormat(rng));
        }
    }
}

// Paragraphs, lists and tables (merged cells, formatted cells, text in
// cells) in random order.
void fillRandomly(QTextDocument& sheet, std::mt19937& rng, int items) {
    QTextCursor cursor(&sheet);
    // Some sheets start with a table.
    if (rng() % 3)
        cursor.insertText(QStringLiteral("第一段"));
    for (int i = 0; i < items; ++i) {
        // Every item is appended at the document's end, whatever the previous item left the cursor
        // inside.
        cursor.movePosition(QTextCursor::End);
        // Kind 0 is a table, 1 a list, 8 typing into the current block and 2 to 7 a plain
        // paragraph, so tables and lists each come about one time in nine.
        const unsigned kind = rng() % 9;
        if (kind == 8) {
            // Typed straight into the paragraph there, the one after a
            // table included.
            cursor.insertText(randomText(rng), randomCharFormat(rng));
            QTextBlockFormat centred;
            centred.setAlignment(Qt::AlignHCenter);
            // Merged, so only the alignment changes and the block's other settings stay.
            cursor.mergeBlockFormat(centred);
            continue;
        }
        if (kind == 0) {
            QTextTableFormat format;
            format.setBorder(1 + rng() % 2);
            format.setCellPadding(3);
            // Half the tables get column widths of 30 and 70 percent.
            if (rng() % 2)
                format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 30),
                                                  QTextLength(QTextLength::PercentageLength, 70)});
            // One to four rows, always two columns.
            const int rows = 1 + int(rng() % 4);
            QTextTable* table = cursor.insertTable(rows, 2, format);
            // Spans column 0 over rows 0 and 1.
            if (rows > 1 && rng() % 2)
                table->mergeCells(0, 0, 2, 1);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < 2; ++c) {
                    QTextTableCell cell = table->cellAt(r, c);
                    // On a covered position cellAt returns the spanning cell, whose row or column
                    // differ. After the merge, cellAt(1,0) reports row 0, so that position is
                    // skipped and the merged cell is filled once.
                    if (cell.row() != r || cell.column() != c)
                        continue;
                    if (rng() % 3 == 0) {
                        QTextTableCellFormat cellFormat;
                        cellFormat.setBackground(QColor(200, 230, 255));
                        cell.setFormat(cellFormat);
                    }
                    QTextCursor inCell = cell.firstCursorPosition();
                    inCell.insertText(randomText(rng), randomCharFormat(rng));
                    // One cell in three gets a second paragraph, so some cells hold more than one
                    // block.
                    if (rng() % 3 == 0)
                        randomParagraph(inCell, rng);
                }
            }
        } else if (kind == 1) {
            randomParagraph(cursor, rng);
            QTextListFormat list;
            list.setStyle(rng() % 2 ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
            // Makes the paragraph just built a list item; the paragraph after it follows the list.
            cursor.createList(list);
            randomParagraph(cursor, rng);
        } else {
            randomParagraph(cursor, rng);
        }
    }
}

} // namespace

class TestStructuredSheet : public QObject {
    Q_OBJECT
private slots:
    void readsBackTheSameDocument_data() {
        QTest::addColumn<int>("seed");
        // Forty seeds, each its own data row.
        for (int seed = 1; seed <= 40; ++seed)
            QTest::addRow("seed %d", seed) << seed;
    }
    void readsBackTheSameDocument() {
        QFETCH(int, seed);
        // A seeded mt19937 yields the same sequence on every run, so a failing seed can be rerun
        // as it stands.
        std::mt19937 rng(seed);
        QTextDocument sheet;
        fillRandomly(sheet, rng, 30);
        // An empty optional means the sheet has no structured form; these sheets hold no such
        // frames, so it must be present.
        const std::optional<QString> structure = EwdStructuredSheet::write(&sheet);
        QVERIFY(structure);
        QVERIFY(EwdStructuredSheet::isValid(*structure));
        ClosedTextDocument back;
        QVERIFY(back.setClosedStructure(*structure));
        // Equal HTML covers the text, blocks, lists, tables and every format HTML can express.
        QCOMPARE(back.toHtml(), sheet.toHtml());
        // Properties HTML does not show (revision marks) come back as well.
        for (QTextBlock a = sheet.begin(), b = back.begin(); a.isValid() || b.isValid();
             a = a.next(), b = b.next()) {
            QVERIFY(a.isValid() && b.isValid());
            QCOMPARE(b.text(), a.text());
            auto fa = a.begin();
            auto fb = b.begin();
            // Fragments are compared pairwise by full property map; the check after the loop fails
            // if one block has more fragments.
            for (; !fa.atEnd() && !fb.atEnd(); ++fa, ++fb)
                QCOMPARE(fb.fragment().charFormat().properties(), fa.fragment().charFormat().properties());
            QVERIFY(fa.atEnd() && fb.atEnd());
        }
        // Written again, nothing moves: no paragraph is added or lost at a
        // table, however often a chapter is saved and opened.
        QCOMPARE(EwdStructuredSheet::write(&back), structure);
        // Through a whole file as well.
        EwdContent content;
        // Wraps the structure as the only sheet of an EwdContent, writes it to bytes and reads
        // them back.
        content.sheets = {{QStringLiteral("正文"), *structure, false, true}};
        const EwdCodec::ReadResult read = EwdCodec::read(EwdCodec::write(content));
        QCOMPARE(read.status, EwdCodec::Status::Ok);
        // The structure must pass the codec's read-time checks and come out unchanged.
        QVERIFY(read.content.sheets == content.sheets);
    }

    // What stays HTML: a table inside a cell, a frame that is no table.
    void unusualFramesStayHtml() {
        QTextDocument nested;
        QTextCursor cursor(&nested);
        cursor.insertText(QStringLiteral("前"));
        // A 1×1 outer table whose only cell then receives a second table.
        QTextTable* outer = cursor.insertTable(1, 1);
        QTextCursor inCell = outer->cellAt(0, 0).firstCursorPosition();
        inCell.insertTable(1, 1);
        // The writer returns an empty optional rather than a partial structure.
        QVERIFY(!EwdStructuredSheet::write(&nested));

        QTextDocument framed;
        QTextCursor at(&framed);
        at.insertText(QStringLiteral("前"));
        // A bare frame, neither a table nor inside one.
        at.insertFrame(QTextFrameFormat());
        QVERIFY(!EwdStructuredSheet::write(&framed));
    }

    // A stored structure comes from a file: anything unsound is refused
    // before a document is built from it.
    void unsoundStructuresAreRefused_data() {
        QTest::addColumn<QString>("structure");
        // One paragraph followed by a 2×2 table, so each edit below lands on a known spot.
        QTextDocument sheet;
        QTextCursor cursor(&sheet);
        cursor.insertText(QStringLiteral("段"));
        cursor.insertTable(2, 2);
        const QString good = *EwdStructuredSheet::write(&sheet);
        // Every row differs from this valid text by one edit; if a pattern were absent, the row
        // would be valid and the test would fail, so each pattern must occur in good.
        QVERIFY(EwdStructuredSheet::isValid(good));
        QTest::newRow("empty") << QString();
        // Everything after the first newline: the header line dropped.
        QTest::newRow("no header") << good.mid(good.indexOf(u'\n') + 1);
        // Copied first because replace edits in place and good is const; each row starts from the
        // same valid text.
        QTest::newRow("newer version")
            << QString(good).replace(QStringLiteral("YZR\t1"), QStringLiteral("YZR\t2"));
        // The last three characters dropped.
        QTest::newRow("cut short") << good.left(good.size() - 3);
        // Only the final character, the closing newline, dropped.
        QTest::newRow("no closing line end") << good.chopped(1);
        // Cut just before the first occurrence of E and a newline, so it and everything after it
        // are gone.
        QTest::newRow("table never ends") << good.left(good.indexOf(QStringLiteral("E\n")));
        QTest::newRow("format out of range")
            << QString(good).replace(QStringLiteral("\nB\t"), QStringLiteral("\nB\t9"));
        QTest::newRow("bad format bytes")
            << QString(good).replace(QStringLiteral("F\t"), QStringLiteral("F\t!!"));
        QTest::newRow("cell outside the table")
            << QString(good).replace(QStringLiteral("C\t1\t1\t"), QStringLiteral("C\t7\t1\t"));
        QTest::newRow("span beyond the table")
            << QString(good).replace(QStringLiteral("C\t1\t1\t1\t1"), QStringLiteral("C\t1\t1\t2\t1"));
        QTest::newRow("cell twice") << QString(good).replace(QStringLiteral("C\t1\t1\t"),
                                                             QStringLiteral("C\t1\t0\t"));
        // A table of 5000 by 5000 must be refused even though the rest of the text is intact.
        QTest::newRow("huge table") << QString(good).replace(QStringLiteral("\t2\t2\n"),
                                                             QStringLiteral("\t5000\t5000\n"));
        QTest::newRow("bad escape") << QString(good).replace(QStringLiteral("段"), QStringLiteral("\\x"));
        QTest::newRow("unknown line") << QString(good).replace(QStringLiteral("E\n"), QStringLiteral("X\n"));
    }
    void unsoundStructuresAreRefused() {
        QFETCH(QString, structure);
        // Refused directly, and again inside a whole file: there the codec must report Damaged
        // rather than Ok.
        QVERIFY(!EwdStructuredSheet::isValid(structure));
        EwdContent content;
        content.sheets = {{QStringLiteral("正文"), structure, false, true}};
        QCOMPARE(EwdCodec::read(EwdCodec::write(content)).status, EwdCodec::Status::Damaged);
    }
};

// Supplies main, which creates the application object and runs each private slot as a test.
QTEST_MAIN(TestStructuredSheet)
#include "test_structured_sheet.moc"
