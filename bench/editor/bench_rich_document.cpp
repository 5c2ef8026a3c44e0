// A long document full of floating objects and tables beside the same text
// without them: open, repaint of one page at 100 % and 400 %, and the key
// press in the middle of the document.
#include "bench_text.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page/page_view.h"
#include "platform/scripted_prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cstdio>

using namespace yz;
using namespace yz::editor;

namespace {

constexpr int kPages = 200;
constexpr int kObjects = 500;
constexpr int kTables = 50;

struct Figures {
    double openMs = 0;
    double repaint100 = 0;
    double repaint400 = 0;
    double key = 0;
    int pages = 0;
};

void waitForLayout(DocumentEditor& editor) {
    // The view lays long documents out in steps; wait until it stops growing.
    int pages = -1;
    for (int still = 0; still < 5;) {
        QCoreApplication::processEvents();
        const int now = editor.pageView()->pageCount();
        still = now == pages ? still + 1 : 0;
        pages = now;
    }
}

QString writeDocument(const QString& path, const QString& text, bool rich) {
    ScriptedPrompter prompter;
    DocumentEditor editor(&prompter);
    QTextDocument* sheet = editor.document().current();
    QTextCursor cursor(sheet);
    if (!rich) {
        cursor.insertText(text);
    } else {
        // The text in kTables parts with a 5 x 4 table of numbers after each.
        const qsizetype part = text.size() / kTables;
        for (int t = 0; t < kTables; ++t) {
            cursor.insertText(text.mid(t * part, part));
            cursor.insertBlock();
            QTextTable* table = cursor.insertTable(5, 4);
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 4; ++c)
                    table->cellAt(r, c).firstCursorPosition().insertText(
                        QString::number(t * 100 + r * 4 + c));
            cursor.movePosition(QTextCursor::End);
        }
        QList<EwdObject> objects;
        const int kinds[] = {1, 13, 18, 23, 2, 24};
        for (int i = 0; i < kObjects; ++i) {
            EwdObject object;
            object.kind = kinds[i % 6];
            object.page = 1 + i % kPages;
            object.geometry = QRectF(200 + (i * 37) % 1200, 300 + (i * 53) % 2000, 300, 300);
            object.z = i;
            if (object.kind == 23 || object.kind == 24)
                object.properties.insert(QStringLiteral("text"), QStringLiteral("第%1个对象").arg(i));
            objects << object;
        }
        editor.document().setObjects(objects);
    }
    QString error;
    if (!editor.saveToPath(path, &error))
        return error;
    return QString();
}

double repaintMs(DocumentEditor& editor, int zoom) {
    editor.setZoom(zoom);
    waitForLayout(editor);
    PageView* view = editor.pageView();
    view->centerOn(view->sceneRect().center());
    QCoreApplication::processEvents();
    QList<double> samples;
    QElapsedTimer timer;
    for (int i = 0; i < 15; ++i) {
        timer.start();
        view->viewport()->repaint();
        samples << timer.nsecsElapsed() / 1e6;
    }
    return medianMs(samples);
}

Figures measure(const QString& path) {
    Figures figures;
    ScriptedPrompter prompter;
    DocumentEditor editor(&prompter);
    editor.resize(1200, 900);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return figures;
    QElapsedTimer timer;
    timer.start();
    if (!editor.openDocument(path, QString(), false, false))
        return figures;
    waitForLayout(editor);
    figures.openMs = timer.nsecsElapsed() / 1e6;
    figures.pages = editor.pageView()->pageCount();

    figures.repaint400 = repaintMs(editor, 400);
    figures.repaint100 = repaintMs(editor, 100);

    QWidget* view = editor.textView();
    view->setFocus();
    QTextCursor middle(editor.document().current());
    middle.setPosition(editor.document().current()->characterCount() / 2);
    editor.setTextCursor(middle);
    editor.pageView()->centerOn(editor.pageView()->sceneRect().center());
    QCoreApplication::processEvents();
    QList<double> keys;
    for (int i = 0; i < 60; ++i) {
        timer.start();
        QTest::keyClick(view, char('a' + i % 26));
        QCoreApplication::processEvents();
        keys << timer.nsecsElapsed() / 1e6;
    }
    figures.key = medianMs(keys);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // About 850 characters fill a page of the default paper and font.
    const QString text = benchText(kPages * 850);
    const QString plain = dir.filePath(QStringLiteral("plain.ewd"));
    const QString rich = dir.filePath(QStringLiteral("rich.ewd"));
    for (const auto& [file, withObjects] : {std::pair{plain, false}, std::pair{rich, true}}) {
        const QString error = writeDocument(file, text, withObjects);
        if (!error.isEmpty()) {
            std::printf("cannot write %s: %s\n", qPrintable(file), qPrintable(error));
            return 1;
        }
    }
    const Figures p = measure(plain);
    const Figures r = measure(rich);
    std::printf("%-28s %12s %12s %8s\n", "", "text only", "rich", "ratio");
    std::printf("%-28s %12d %12d\n", "pages", p.pages, r.pages);
    auto row = [](const char* what, double a, double b) {
        std::printf("%-28s %9.2f ms %9.2f ms %7.2fx\n", what, a, b, a > 0 ? b / a : 0.0);
    };
    row("open (until laid out)", p.openMs, r.openMs);
    row("repaint one page, 100 %", p.repaint100, r.repaint100);
    row("repaint one page, 400 %", p.repaint400, r.repaint400);
    row("key press (median of 60)", p.key, r.key);
    std::printf("(%d objects, %d tables of 5 x 4 in the rich document)\n", kObjects, kTables);
    return 0;
}
