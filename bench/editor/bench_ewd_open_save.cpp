// Opening and saving a 1,000,000-character document through the editor,
// beside a bare QTextDocument HTML round trip of the same text.
#include "bench_text.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/sheet_facet.h"
#include "platform/scripted_prompter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

using namespace yz;
using namespace yz::editor;

int main(int argc, char** argv) {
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
        end.insertText(QStringLiteral("字"));
        timer.start();
        if (!editor.saveToPath(file))
            return 1;
        saves << timer.nsecsElapsed() / 1e6;
        // The backup copy right after it, with nothing changed in between.
        timer.start();
        if (!editor.writeCopy(dir.filePath(QStringLiteral("copy.ewd"))))
            return 1;
        unchangedSaves << timer.nsecsElapsed() / 1e6;

        ScriptedPrompter readerPrompter;
        DocumentEditor reader(&readerPrompter);
        timer.start();
        if (!reader.openDocument(file))
            return 1;
        opens << timer.nsecsElapsed() / 1e6;
        // The view lays a fresh document out in steps from the event loop;
        // this is what finishing that layout at once would add.
        timer.start();
        reader.document().current()->documentLayout()->documentSize();
        laidOut << timer.nsecsElapsed() / 1e6;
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
        QTextDocument other;
        timer.start();
        other.setHtml(html);
        setHtml << timer.nsecsElapsed() / 1e6;
    }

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
