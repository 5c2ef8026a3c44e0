// One key press at the end of a 1,000,000-character document in the page
// view, including the repaint it causes.
#include "bench_text.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page/page_view.h"
#include "platform/scripted_prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

using namespace yz;
using namespace yz::editor;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kKeys = 50;

    ScriptedPrompter prompter;
    DocumentEditor editor(&prompter);
    QTextCursor(editor.document().current()).insertText(benchText(1000000));
    editor.resize(1200, 900);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return 1;
    QWidget* view = editor.textView();
    view->setFocus();
    QTextCursor end = editor.textCursor();
    end.movePosition(QTextCursor::End);
    editor.setTextCursor(end);
    QElapsedTimer timer;
    timer.start();
    editor.pageView()->ensureVisible(editor.pageView()->sceneRect().bottomLeft().x(),
                                     editor.pageView()->sceneRect().bottom() - 10, 1, 1);
    QCoreApplication::processEvents();
    std::printf("first layout and paint at the end: %.1f ms (%d pages)\n", timer.nsecsElapsed() / 1e6,
                editor.pageView()->pageCount());

    const int before = editor.document().current()->characterCount();
    QList<double> keys, fullRepaints;
    for (int i = 0; i < kKeys; ++i) {
        timer.start();
        QTest::keyClick(view, char('a' + i % 26));
        QCoreApplication::processEvents(); // the queued repaint of the changed area
        keys << timer.nsecsElapsed() / 1e6;
        timer.start();
        editor.pageView()->viewport()->repaint();
        fullRepaints << timer.nsecsElapsed() / 1e6;
    }
    const int typed = editor.document().current()->characterCount() - before;
    const QScrollBar* bar = editor.pageView()->verticalScrollBar();
    std::printf("characters typed: %d of %d; scrolled to %d of %d\n", typed, kKeys, bar->value(),
                bar->maximum());
    std::printf("key press incl. repaint (median of %d): %.2f ms\n", kKeys, medianMs(keys));
    std::printf("full viewport repaint (median of %d): %.2f ms\n", kKeys, medianMs(fullRepaints));
    return 0;
}
