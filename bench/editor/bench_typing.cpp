// One key press at the end of a 1,000,000-character document in the page
// view, including the repaint it causes.
#include "bench_text.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page/page_view.h"
#include "platform/scripted_prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

using namespace yz;
using namespace yz::editor;

namespace {

// Adds up what the viewport is asked to paint, in pixels.
class PaintedArea : public QObject {
public:
    // Sum of width times height over every rectangle of every paint region seen while the filter
    // is installed; one 10×20 and one 5×5 rectangle add 225. The caller zeroes it before each key.
    qint64 pixels = 0;
    int paints = 0;

protected:
    // Always returns false, so every paint still reaches the viewport and the filter only counts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += qint64(r.width()) * r.height();
            ++paints;
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, because the platform plugin is chosen then;
    // offscreen lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kKeys = 50;

    ScriptedPrompter prompter;
    DocumentEditor editor(&prompter);
    QTextCursor(editor.document().current()).insertText(benchText(1000000));
    editor.resize(1200, 900);
    editor.show();
    // Without an exposed window no paint events arrive, so the run stops with exit code 1.
    if (!QTest::qWaitForWindowExposed(&editor))
        return 1;
    QWidget* view = editor.textView();
    view->setFocus();
    QTextCursor end = editor.textCursor();
    end.movePosition(QTextCursor::End);
    editor.setTextCursor(end);
    QElapsedTimer timer;
    timer.start();
    // Brings the bottom of the scene, where the cursor now is, into view; the timing covers this
    // and the layout and painting done by the processEvents that follows.
    editor.pageView()->ensureVisible(editor.pageView()->sceneRect().bottomLeft().x(),
                                     editor.pageView()->sceneRect().bottom() - 10, 1, 1);
    QCoreApplication::processEvents();
    std::printf("first layout and paint at the end: %.1f ms (%d pages)\n", timer.nsecsElapsed() / 1e6,
                editor.pageView()->pageCount());

    // The count after the loop minus this one shows how many of the 50 keys actually inserted a
    // character.
    const int before = editor.document().current()->characterCount();
    QList<double> keys, fullRepaints;
    PaintedArea painted;
    qint64 keyPixels = 0;
    int keyPaints = 0;
    for (int i = 0; i < kKeys; ++i) {
        painted.pixels = 0;
        painted.paints = 0;
        // Installed only around the key and its queued repaint, so the forced full repaint below
        // is not counted in the per-key pixels.
        editor.pageView()->viewport()->installEventFilter(&painted);
        timer.start();
        // Cycles through a to z; the 27th key is a again.
        QTest::keyClick(view, char('a' + i % 26));
        QCoreApplication::processEvents(); // the queued repaint of the changed area
        keys << timer.nsecsElapsed() / 1e6;
        editor.pageView()->viewport()->removeEventFilter(&painted);
        keyPixels += painted.pixels;
        keyPaints += painted.paints;
        timer.start();
        // repaint() paints the whole viewport at once, giving a figure to set against the key's
        // partial paint.
        editor.pageView()->viewport()->repaint();
        fullRepaints << timer.nsecsElapsed() / 1e6;
    }
    const int typed = editor.document().current()->characterCount() - before;
    const QScrollBar* bar = editor.pageView()->verticalScrollBar();
    std::printf("characters typed: %d of %d; scrolled to %d of %d\n", typed, kKeys, bar->value(),
                bar->maximum());
    std::printf("key press incl. repaint (median of %d): %.2f ms\n", kKeys, medianMs(keys));
    std::printf("full viewport repaint (median of %d): %.2f ms\n", kKeys, medianMs(fullRepaints));
    const QSize viewport = editor.pageView()->viewport()->size();
    // Per-key averages: 6,000,000 pixels over 50 keys prints 120000.
    std::printf("painted per key: %lld pixels in %.1f paints (the viewport is %d x %d = %d pixels)\n",
                keyPixels / kKeys, double(keyPaints) / kKeys, viewport.width(), viewport.height(),
                viewport.width() * viewport.height());
    return 0;
}
