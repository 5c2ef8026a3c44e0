// Opening and saving a 1,000,000-character document through the editor,
// beside a bare QTextDocument HTML round trip of the same text; then the same
// text formatted (bold and coloured words, 50 tables, 20 pictures).
#include "bench_text.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/sheet_facet.h"
#include "platform/scripted_prompter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cstdio>

using namespace yz;
using namespace yz::editor;

namespace {

// The text with formatted words, a 5 x 4 table after every fiftieth part and
// a small picture (carried in the document, as pasted ones are) after every
// twentieth.
void writeFormatted(QTextDocument* sheet, const QString& text) {
    // The picture is stored as a base64 PNG data URL in the image name, so it travels inside the
    // document rather than pointing to a file.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(0x33, 0x66, 0x99));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QTextImageFormat image;
    image.setName(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(0x99, 0x00, 0x00));
    QTextCursor cursor(sheet);
    // One edit block covers every insert, so the whole build is a single undo step.
    cursor.beginEditBlock();
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // A fresh document already has one empty block, so a new block is added only before the
        // second and later paragraphs.
        if (i > 0)
            cursor.insertBlock();
        const QString& p = paragraphs.at(i);
        // Only the first ten characters get the bold red format. Passing an empty format for the
        // rest keeps the bold from running on.
        cursor.insertText(p.left(10), bold);
        cursor.insertText(p.mid(10), QTextCharFormat());
        // For a 1,000,000-character benchText there are 17,544 paragraphs, so the step is 877 and
        // i = 7, 884, … places exactly 20 pictures. Tables use a step of 350 from i = 3.
        if (i % (paragraphs.size() / 20) == 7)
            cursor.insertImage(image);
        if (i % (paragraphs.size() / 50) == 3) {
            QTextTable* table = cursor.insertTable(5, 4);
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 4; ++c)
                    table->cellAt(r, c).firstCursorPosition().insertText(QString::number(i + r * 4 + c));
            // After insertTable the cursor sits in the first cell. Moving to End puts the
            // following paragraphs after the table instead of inside it.
            cursor.movePosition(QTextCursor::End);
        }
    }
    cursor.endEditBlock();
}

} // namespace

int main(int argc, char** argv) {
    // This must be set before QApplication exists, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kCharacters = 1000000;
    constexpr int kRuns = 5;
    const QString text = benchText(kCharacters);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.ewd"));

    ScriptedPrompter prompter;
    DocumentEditor editor(&prompter);
    QTextCursor(editor.document().current()).insertText(text);

    QList<double> saves, unchangedSaves, opens, laidOut, toHtml, setHtml;
    QElapsedTimer timer;
    for (int run = 0; run < kRuns; ++run) {
        // A changed document: one more character, as the author types.
        QTextCursor end(editor.document().current());
        end.movePosition(QTextCursor::End);
        // One more character per run makes the save meet a changed document. After run 0 the text
        // has kCharacters + 1 characters, which is what the check below expects.
        end.insertText(QStringLiteral("字"));
        timer.start();
        if (!editor.saveToPath(file))
            return 1;
        saves << timer.nsecsElapsed() / 1e6;
        // The backup copy right after it, with nothing changed in between.
        timer.start();
        // With nothing changed since the save, this sample shows what writing an unchanged
        // document costs.
        if (!editor.writeCopy(dir.filePath(QStringLiteral("copy.ewd"))))
            return 1;
        unchangedSaves << timer.nsecsElapsed() / 1e6;

        ScriptedPrompter readerPrompter;
        // A new reader on each run, with its own prompter, makes every open start from an empty
        // editor.
        DocumentEditor reader(&readerPrompter);
        timer.start();
        if (!reader.openDocument(file))
            return 1;
        opens << timer.nsecsElapsed() / 1e6;
        // The view lays a fresh document out in steps from the event loop;
        // this is what finishing that layout at once would add.
        timer.start();
        // documentSize() forces the layout to finish now, and that work is timed on its own.
        reader.document().current()->documentLayout()->documentSize();
        laidOut << timer.nsecsElapsed() / 1e6;
        // Only run 0 is checked, because each later run adds another character.
        if (run == 0 && reader.sheetFacet()->currentSheetText().size() != kCharacters + 1)
            std::printf("warning: reopened text has %lld characters\n",
                        qlonglong(reader.sheetFacet()->currentSheetText().size()));
    }

    QTextDocument plain;
    plain.setPlainText(text);
    for (int run = 0; run < kRuns; ++run) {
        timer.start();
        const QString html = plain.toHtml();
        toHtml << timer.nsecsElapsed() / 1e6;
        // A new document per run makes setHtml always fill an empty document, like the editor's
        // open.
        QTextDocument other;
        timer.start();
        other.setHtml(html);
        setHtml << timer.nsecsElapsed() / 1e6;
    }

    // The same text formatted: saved through HTML, opened through HTML.
    QList<double> richSaves, richOpens;
    {
        // The rich editor is built once and keeps growing by one character per run, just like the
        // plain one.
        DocumentEditor rich(&prompter);
        writeFormatted(rich.document().current(), text);
        const QString richFile = dir.filePath(QStringLiteral("rich.ewd"));
        for (int run = 0; run < kRuns; ++run) {
            QTextCursor end(rich.document().current());
            end.movePosition(QTextCursor::End);
            end.insertText(QStringLiteral("字"));
            timer.start();
            if (!rich.saveToPath(richFile))
                return 1;
            richSaves << timer.nsecsElapsed() / 1e6;
            ScriptedPrompter readerPrompter;
            DocumentEditor reader(&readerPrompter);
            timer.start();
            if (!reader.openDocument(richFile))
                return 1;
            richOpens << timer.nsecsElapsed() / 1e6;
        }
        std::printf("formatted document (bold words, 50 tables, 20 pictures): file %lld bytes\n",
                    qlonglong(QFileInfo(richFile).size()));
        std::printf("formatted save (median of %d): %.1f ms; formatted open: %.1f ms (aim: 200 ms)\n", kRuns,
                    medianMs(richSaves), medianMs(richOpens));
    }

    // The ratios compare the editor against the bare QTextDocument HTML round trip of the same
    // text.
    const double save = medianMs(saves), open = medianMs(opens);
    const double out = medianMs(toHtml), in = medianMs(setHtml);
    std::printf("document: %d characters, file %lld bytes\n", kCharacters, qlonglong(QFileInfo(file).size()));
    std::printf("editor save (median of %d): %.1f ms\n", kRuns, save);
    std::printf("editor save of an unchanged document (median of %d): %.1f ms\n", kRuns,
                medianMs(unchangedSaves));
    std::printf("editor open (median of %d): %.1f ms\n", kRuns, open);
    std::printf("full layout after the open (median of %d, runs in steps after the open returns): %.1f ms\n",
                kRuns, medianMs(laidOut));
    std::printf("QTextDocument toHtml: %.1f ms, setHtml: %.1f ms\n", out, in);
    std::printf("ratio save/toHtml: %.2f, open/setHtml: %.2f\n", save / out, open / in);
    return 0;
}
