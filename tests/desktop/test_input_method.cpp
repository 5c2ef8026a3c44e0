// What an input method sends the page, without one running: preedit,
// commit and replacement events, and where the page says its caret is.
#include "app_fixture.h"

#include "editor/editor_document.h"

#include <QAbstractScrollArea>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>

namespace {

void send(QWidget* view, const QString& preedit, const QString& commit = {}, int from = 0, int length = 0) {
    QList<QInputMethodEvent::Attribute> attributes;
    if (!preedit.isEmpty())
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()), 1);
    QInputMethodEvent event(preedit, attributes);
    if (!commit.isEmpty() || length > 0)
        event.setCommitString(commit, from, length);
    QCoreApplication::sendEvent(view, &event);
}

QString text(const AppFixture& fx) {
    return fx.editor()->document().current()->toPlainText();
}

QRect caretRect(QWidget* view) {
    return view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

} // namespace

class TestInputMethod : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Preedit is shown, never stored; the commit is stored, marks the
    // document changed and goes back in one undo step.
    void preeditThenCommit() {
        AppFixture fx;
        QWidget* view = fx.focusText();
        QTest::keyClicks(view, QStringLiteral("ab"));
        fx.editor()->setModified(false);

        send(view, QStringLiteral("ni hao"));
        QCOMPARE(text(fx), QStringLiteral("ab"));
        QVERIFY(!fx.editor()->isModified());

        send(view, QString(), QStringLiteral("你好"));
        QCOMPARE(text(fx), QStringLiteral("ab你好"));
        QVERIFY(fx.editor()->isModified());

        fx.editor()->document().current()->undo();
        QCOMPARE(text(fx), QStringLiteral("ab"));
    }

    // A commit may replace text before the caret (a correction).
    void commitReplacesARange() {
        AppFixture fx;
        QWidget* view = fx.focusText();
        send(view, QString(), QStringLiteral("你号"));
        send(view, QString(), QStringLiteral("好"), -1, 1);
        QCOMPARE(text(fx), QStringLiteral("你好"));
    }

    // The candidate window goes where the caret is, in the page view's own
    // coordinates, at every zoom and scroll position, and the input method
    // hears when that place moves.
    void caretRectangleFollowsZoomAndScroll() {
        AppFixture fx;
        fx.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fx.window()));
        QWidget* view = fx.focusText();
        QCOMPARE(QGuiApplication::focusObject(), view);
        for (int i = 0; i < 120; ++i)
            QTest::keyClick(view, Qt::Key_Return);
        send(view, QString(), QStringLiteral("末行"));

        auto* scroller = qobject_cast<QAbstractScrollArea*>(view);
        QVERIFY(scroller);
        const QRect viewport = scroller->viewport()->geometry();
        const QRect atHundred = caretRect(view);
        QVERIFY2(viewport.contains(atHundred.center()), "the caret is in view after typing");

        QSignalSpy moved(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged);
        fx.editor()->setZoom(200);
        const QRect atDouble = caretRect(view);
        QVERIFY(qAbs(atDouble.height() - 2 * atHundred.height()) <= 2);
        QVERIFY(moved.count() > 0);

        moved.clear();
        QScrollBar* bar = scroller->verticalScrollBar();
        bar->setValue(bar->value() - 150);
        const QRect scrolled = caretRect(view);
        QCOMPARE(scrolled.translated(0, -150), atDouble);
        QVERIFY(moved.count() > 0);
    }
};

QTEST_MAIN(TestInputMethod)
#include "test_input_method.moc"
