// A long document full of floating objects and tables beside the same text
// without them: open, repaint of one page at 100 % and 400 %, and the key
// press at the start, in the middle and at the end of the document.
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

// 200 pages of about 1,400 characters gives 280,000 characters. Objects use page 1 + i % 200, so
// pages 1–100 carry three objects and pages 101–200 carry two.
constexpr int kPages = 200;
constexpr int kObjects = 500;
constexpr int kTables = 50;
// Key presses measured per document; a larger count on the command line
// helps a profiler see the typing rather than the opening.
int keyCount = 60;

// Times are in milliseconds. A failed open or an unexposed window leaves every value at zero.
struct Figures {
    double openMs = 0;
    double repaint100 = 0;
    double repaint400 = 0;
    double keyStart = 0;
    double key = 0;
    double keyEnd = 0;
    int pages = 0;
};

// The first poll only records the count. The loop ends after four more polls in a row see the same
// page count, at least 125 ms. It has no time limit while the count keeps changing.
void waitForLayout(DocumentEditor& editor) {
    // The view lays long documents out in steps; wait until it stops growing.
    int pages = -1;
    for (int still = 0; still < 4;) {
        QTest::qWait(25);
        const int now = editor.pageView()->pageCount();
        still = now == pages ? still + 1 : 0;
        pages = now;
    }
}

QString writeDocument(const QString& path, const QString& text, bool tables, bool objects) {
    ScriptedPrompter prompter;
    DocumentEditor editor(&prompter);
    QTextDocument* sheet = editor.document().current();
    QTextCursor cursor(sheet);
    if (!tables) {
        cursor.insertText(text);
    } else {
        // The text in kTables parts with a 5 x 4 table of numbers after each.
        const qsizetype part = text.size() / kTables;
        for (int t = 0; t < kTables; ++t) {
            cursor.insertText(text.mid(t * part, part));
            // The table starts on a paragraph of its own. Moving to End afterwards places the next
            // part after the table, not in its cells.
            cursor.insertBlock();
            QTextTable* table = cursor.insertTable(5, 4);
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 4; ++c)
                    table->cellAt(r, c).firstCursorPosition().insertText(
                        QString::number(t * 100 + r * 4 + c));
            cursor.movePosition(QTextCursor::End);
        }
    }
    if (objects) {
        QList<EwdObject> list;
        // The six kind values are used in turn. Only kinds 23 and 24 get a text property.
        const int kinds[] = {1, 13, 18, 23, 2, 24};
        for (int i = 0; i < kObjects; ++i) {
            EwdObject object;
            object.kind = kinds[i % 6];
            object.page = 1 + i % kPages;
            // The multipliers 37 and 53 spread the 300 × 300 boxes out. For example, i = 1 lands
            // at (237, 353), and x stays within 200–1399 and y within 300–2299.
            object.geometry = QRectF(200 + (i * 37) % 1200, 300 + (i * 53) % 2000, 300, 300);
            // z follows creation order, so later objects stack above earlier ones.
            object.z = i;
            if (object.kind == 23 || object.kind == 24)
                object.properties.insert(QStringLiteral("text"), QStringLiteral("第%1个对象").arg(i));
            list << object;
        }
        editor.document().setObjects(list);
    }
    // Returns an empty string on success, otherwise the save's error. The editor is destroyed on
    // return, and measure() reads the file back in a new one.
    QString error;
    if (!editor.saveToPath(path, &error))
        return error;
    return QString();
}

double repaintMs(DocumentEditor& editor, int zoom) {
    // The zoom is set before waiting, because the wait lasts until the page count stops changing.
    editor.setZoom(zoom);
    waitForLayout(editor);
    PageView* view = editor.pageView();
    view->centerOn(view->sceneRect().center());
    QCoreApplication::processEvents();
    QList<double> samples;
    QElapsedTimer timer;
    for (int i = 0; i < 15; ++i) {
        timer.start();
        // repaint() paints synchronously, so the timer covers the painting itself. 15 samples give
        // a middle value.
        view->viewport()->repaint();
        samples << timer.nsecsElapsed() / 1e6;
    }
    return medianMs(samples);
}

// The median time of a key typed at `at`, with the page that shows it.
double typeKeys(DocumentEditor& editor, const QTextCursor& at) {
    QWidget* view = editor.textView();
    // The text view gets focus and the caret is centred, so each key's page is on screen and its
    // repaint counts.
    view->setFocus();
    editor.setTextCursor(at);
    editor.pageView()->centerOn(editor.pageView()->caretRect().center());
    QCoreApplication::processEvents();
    QList<double> keys;
    QElapsedTimer timer;
    for (int i = 0; i < keyCount; ++i) {
        timer.start();
        QTest::keyClick(view, char('a' + i % 26));
        // Processing events after each click puts any work the key leaves queued into its sample.
        QCoreApplication::processEvents();
        keys << timer.nsecsElapsed() / 1e6;
    }
    return medianMs(keys);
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
    // The wait for layout is inside the timed span, so openMs includes at least the 125 ms settle
    // tail of waitForLayout.
    if (!editor.openDocument(path, QString(), false, false))
        return figures;
    waitForLayout(editor);
    figures.openMs = timer.nsecsElapsed() / 1e6;
    figures.pages = editor.pageView()->pageCount();

    // 400 % is measured first so the view is back at 100 % for the typing that follows.
    figures.repaint400 = repaintMs(editor, 400);
    figures.repaint100 = repaintMs(editor, 100);

    // Typing at `share` of the way through the document.
    const auto typeAt = [&](double share) {
        QTextCursor at(editor.document().current());
        // characterCount is read on every call, so it includes keys typed by the earlier calls.
        // For plain text, 280,000 × 0.5 puts the caret near position 140,000.
        at.setPosition(int(editor.document().current()->characterCount() * share));
        return typeKeys(editor, at);
    };
    figures.keyStart = typeAt(0.01);
    figures.key = typeAt(0.5);
    figures.keyEnd = typeAt(0.99);
    return figures;
}

// A key in the middle of one long table as wide as the page, made as the
// author makes one: each key can move every column.
double keyInLongTable(int rows) {
    ScriptedPrompter prompter;
    DocumentEditor editor(&prompter);
    editor.resize(1200, 900);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return 0;
    QTextCursor cursor(editor.document().current());
    // A full-width table with collapsed borders. Cell texts of different lengths mean a key can
    // change every column's width.
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderCollapse(true);
    format.setCellPadding(4);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextTable* table = cursor.insertTable(rows, 4, format);
    // Cell (r, c) takes 4 + (r + c) % 9 characters, 4 to 12, from its own 12-character slot. For
    // example, (0, 0) gets 4 and (1, 3) gets 8.
    const QString words = benchText(rows * 4 * 12);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c)
            table->cellAt(r, c).firstCursorPosition().insertText(
                words.mid((r * 4 + c) * 12, 4 + (r + c) % 9));
    waitForLayout(editor);
    // The caret goes to the end of the second cell of the middle row, row 150 of 300.
    return typeKeys(editor, table->cellAt(rows / 2, 1).lastCursorPosition());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // std::max keeps at least one key, even when the argument is not a number and toInt gives 0.
    if (argc > 1)
        keyCount = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    QTemporaryDir dir;
    // About 1,400 characters fill a page of the default paper and font.
    const QString text = benchText(kPages * 1400);
    struct Variant {
        const char* name;
        bool tables;
        bool objects;
        Figures figures;
    };
    QList<Variant> variants{{"text only", false, false, {}},
                            {"+ tables", true, false, {}},
                            {"+ objects", false, true, {}},
                            {"+ both", true, true, {}}};
    for (Variant& v : variants) {
        // The file name is the variant name without spaces, for example "+tables.ewd".
        const QString file = dir.filePath(QString::fromLatin1(v.name).remove(QLatin1Char(' ')) + ".ewd");
        const QString error = writeDocument(file, text, v.tables, v.objects);
        if (!error.isEmpty()) {
            std::printf("cannot write %s: %s\n", qPrintable(file), qPrintable(error));
            return 1;
        }
        v.figures = measure(file);
    }
    std::printf("%-26s", "");
    for (const Variant& v : variants)
        std::printf(" %12s", v.name);
    std::printf("   ratio both/text\n");
    // field is a generic lambda that picks one Figures member. The last column divides "+ both" by
    // "text only" and prints 0 when the base is zero.
    auto row = [&](const char* what, auto field, const char* unit) {
        std::printf("%-26s", what);
        for (const Variant& v : variants)
            std::printf(" %9.2f %s", double(field(v.figures)), unit);
        const double base = field(variants.first().figures);
        std::printf("   %6.2fx\n", base > 0 ? field(variants.last().figures) / base : 0.0);
    };
    // Page counts have no unit, so two spaces keep the columns lined up.
    row(
        "pages", [](const Figures& f) { return f.pages; }, "  ");
    row(
        "open (until laid out)", [](const Figures& f) { return f.openMs; }, "ms");
    row(
        "repaint one page, 100 %", [](const Figures& f) { return f.repaint100; }, "ms");
    row(
        "repaint one page, 400 %", [](const Figures& f) { return f.repaint400; }, "ms");
    row(
        "key press at 1 % (median)", [](const Figures& f) { return f.keyStart; }, "ms");
    row(
        "key press at 50 % (median)", [](const Figures& f) { return f.key; }, "ms");
    row(
        "key press at 99 % (median)", [](const Figures& f) { return f.keyEnd; }, "ms");
    std::printf("(%d objects, %d tables of 5 x 4)\n", kObjects, kTables);
    // Measured in a fresh editor after the four variants, with the same key count.
    std::printf("key press in a table of 300 x 4 as wide as the page (median): %.2f ms\n",
                keyInLongTable(300));
    return 0;
}
