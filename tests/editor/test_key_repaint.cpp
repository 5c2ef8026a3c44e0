// A key repaints only what it changed, and what the screen shows after any
// edit is what a full repaint would show.
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page/page_view.h"
#include "insert_table.h"
#include "platform/scripted_prompter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QGraphicsTextItem>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace yz;
using namespace yz::editor;

namespace {

// The union of what the viewport is asked to paint.
class PaintedArea : public QObject {
public:
    QRect bounds;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            bounds |= static_cast<QPaintEvent*>(event)->rect();
        return false;
    }
};

QString chapter(int paragraphs) {
    QStringList lines;
    for (int i = 0; i < paragraphs; ++i)
        lines
            << QStringLiteral("夜色如墨，长街尽头传来急促的马蹄声，少年握紧了手中的剑。").repeated(1 + i % 4);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestKeyRepaint : public QObject {
    Q_OBJECT
    ScriptedPrompter m_prompter;
    DocumentEditor* m_editor = nullptr;

    QWidget* view() const { return m_editor->textView(); }
    QWidget* viewport() const { return m_editor->pageView()->viewport(); }

    void moveCaret(QTextCursor::MoveOperation where, int times = 1) {
        QTextCursor cursor = m_editor->textCursor();
        cursor.movePosition(where, QTextCursor::MoveAnchor, times);
        m_editor->setTextCursor(cursor);
        m_editor->pageView()->ensureVisible(m_editor->pageView()->textItem()->mapRectToScene(
            QRectF(m_editor->document().current()->documentLayout()->blockBoundingRect(cursor.block()))));
        QCoreApplication::processEvents();
    }

    // What the window shows of the viewport beside a fresh full render.
    void compareScreen(const char* step) {
        QCoreApplication::processEvents();
        QWidget* window = viewport()->window();
        const QPoint at = viewport()->mapTo(window, QPoint(0, 0));
        const QImage shown =
            window->screen()
                ->grabWindow(window->winId(), at.x(), at.y(), viewport()->width(), viewport()->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        const QImage truth = viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!shown.isNull(), step);
        QCOMPARE(shown.size(), truth.size());
        if (shown != truth) {
            shown.save(QStringLiteral("key_repaint_shown.png"));
            truth.save(QStringLiteral("key_repaint_truth.png"));
            QFAIL(qPrintable(QStringLiteral("after %1 the screen differs from a full repaint").arg(step)));
        }
    }

private Q_SLOTS:
    void init() {
        // A caret that does not blink looks the same in both pictures.
        QApplication::setCursorFlashTime(0);
        m_editor = new DocumentEditor(&m_prompter);
        QTextCursor(m_editor->document().current()).insertText(chapter(60));
        // The program writes the counts into header and footer of every page.
        m_editor->document().setHeader({true, QStringLiteral("当前书：长篇 第&[页码]页"), 0});
        m_editor->document().setFooter({true, QStringLiteral("字数：12345 共&[总页数]页"), 2});
        m_editor->resize(900, 700);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor));
        view()->setFocus();
        moveCaret(QTextCursor::End);
    }
    void cleanup() {
        delete m_editor;
        m_editor = nullptr;
    }

    // At the end of a chapter, where authors type, a key repaints the line
    // it changed and its neighbour, not the rest of the page.
    void keyAtTheEndRepaintsAFewLines() {
        const int line = QFontMetrics(EditorDocument::defaultFont()).lineSpacing();
        PaintedArea painted;
        viewport()->installEventFilter(&painted);
        for (int i = 0; i < 12; ++i) {
            painted.bounds = QRect();
            QTest::keyClick(view(), 'a');
            QCoreApplication::processEvents();
            QVERIFY2(
                painted.bounds.height() <= 4 * line,
                qPrintable(
                    QStringLiteral("key %1 repainted %2 pixels high").arg(i).arg(painted.bounds.height())));
        }
        viewport()->removeEventFilter(&painted);
    }

    // Every kind of edit, where lines wrap, paragraphs join and the text
    // shrinks: nothing stale may stay on the screen.
    void screenMatchesAFullRepaint() {
        for (int i = 0; i < 45; ++i) // past the end of a line: a new line
            QTest::keyClick(view(), char('a' + i % 26));
        compareScreen("typing into a new line");
        for (int i = 0; i < 30; ++i) // back over the wrap: the line goes away
            QTest::keyClick(view(), Qt::Key_Backspace);
        compareScreen("Backspace over a wrap");
        QTest::keyClick(view(), Qt::Key_Return);
        QTest::keyClicks(view(), QStringLiteral("xyz"));
        compareScreen("Enter and a new paragraph");
        moveCaret(QTextCursor::StartOfBlock);
        QTest::keyClick(view(), Qt::Key_Backspace); // joins two paragraphs
        compareScreen("joining paragraphs");
        moveCaret(QTextCursor::Up, 3);
        QTest::keyClicks(view(), QStringLiteral("words typed into the middle push the rest on"));
        compareScreen("typing in the middle of a paragraph");
        for (int i = 0; i < 25; ++i)
            QTest::keyClick(view(), Qt::Key_Delete);
        compareScreen("Delete pulling words back");
        QGuiApplication::clipboard()->setText(QStringLiteral("第一段\n第二段\n第三段"));
        QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
        compareScreen("pasting paragraphs");
        QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
        compareScreen("undo");
        moveCaret(QTextCursor::End);
        for (int i = 0; i < 200; ++i) // the last paragraph shrinks by lines
            QTest::keyClick(view(), Qt::Key_Backspace);
        compareScreen("the last paragraph shrinking");
        // A table as wide as the page: a cell's growing text moves every
        // column, borders included.
        QTextTable* table = test::insertTable(*m_editor, 3, 3);
        QVERIFY(table);
        compareScreen("a table inserted");
        for (const QChar c : QStringLiteral("a cell whose text moves the columns as it grows")) {
            QTest::keyClick(view(), c.toLatin1());
            QCoreApplication::processEvents(); // each key paints on its own
        }
        compareScreen("typing in a table cell");
        QTest::keyClick(view(), Qt::Key_Tab);
        QTest::keyClicks(view(), QStringLiteral("next"));
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(view(), Qt::Key_Backspace);
        compareScreen("text taken back across cells");
    }
};

QTEST_MAIN(TestKeyRepaint)
#include "test_key_repaint.moc"
