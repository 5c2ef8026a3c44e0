// The zoom window: what the author types into its box and what the slider's
// keys do, each checked on the box, the slider and the editor's zoom.
#include "app_fixture.h"

#include "appearance/zoom_window.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <string>

using yz::appearance::ZoomWindow;

namespace {

// Shows the window as the author meets it and puts `text` into its box.
bool typeIntoBox(ZoomWindow& window, const QString& text) {
    // The window is shown and waited on before focus is touched, since activation and focus only
    // take effect on a mapped window; if it never appears the helper returns false and the
    // caller's QVERIFY fails.
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.activateWindow();
    // The box takes focus first, so giving focus to the slider later is a real focus-out of the
    // box, which is how typedTexts applies the text without Enter.
    window.box()->setFocus();
    // setText puts the whole string in at once and bypasses any validator, so texts such as "abc"
    // or "-3" really reach the window's own reading.
    window.box()->setText(text);
    return true;
}

} // namespace

// Each test builds its own AppFixture; in a fresh one sliderKeys finds the slider at 100.
class TestZoomWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The menu item opens a modal window of the main window, with the
    // controls where they belong, showing the editor's zoom.
    void opensFromTheMenu() {
        AppFixture fx;
        fx.editor()->setZoom(130);
        bool ran = false;
        // The runner is handed the dialog the command would show, and its return value is taken as
        // the dialog's result, so the window is inspected without a modal loop waiting for the
        // user.
        fx.editor()->setDialogRunner([&](QDialog& dialog) {
            ran = true;
            auto* window = qobject_cast<ZoomWindow*>(&dialog);
            if (!window)
                return int(QDialog::Rejected);
            // QVERIFY and QCOMPARE leave the enclosing function with a plain return on failure, so
            // they sit in a void lambda run at once while the runner still returns an int.
            [&] {
                QVERIFY(window->isModal());
                QCOMPARE(window->parentWidget(), fx.window());
                QCOMPARE(window->size(), QSize(362, 87));
                QVERIFY(window->windowTitle().trimmed().isEmpty());
                QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
                QCOMPARE(window->slider()->geometry(), QRect(8, 8, 280, 20));
                QCOMPARE(window->box()->geometry(), QRect(294, 10, 32, 16));
                auto* percent = window->findChild<QLabel*>(QStringLiteral("百分号标签"));
                QVERIFY(percent);
                QCOMPARE(percent->geometry(), QRect(328, 9, 16, 16));
                QCOMPARE(percent->text(), QStringLiteral("%"));
                QCOMPARE(window->findChildren<QLabel*>().size(), 6);
                QCOMPARE(window->slider()->value(), 130);
                QCOMPARE(window->box()->text(), QStringLiteral("130"));
                QCOMPARE(window->slider()->tickInterval(), 10);
                QCOMPARE(window->slider()->tickPosition(), QSlider::TicksBelow);
            }();
            return int(QDialog::Rejected);
        });
        fx.action(yz::app::Command::ZoomWindow)->trigger();
        QVERIFY(ran);
        // The window was rejected, so the zoom set before it opened is unchanged.
        QCOMPARE(fx.editor()->zoom(), 130);
    }

    // Zoom is a whole number from 10 to 400: "5" and "-3" rise to 10, "1000" and "1e3" fall to
    // 400, "150.7" drops its fraction to 150, "250%" keeps its leading number, "９９" counts as 99,
    // and text with no number gives 10.
    void typedTexts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        QTest::newRow("5") << QStringLiteral("5") << 10;
        QTest::newRow("1000") << QStringLiteral("1000") << 400;
        QTest::newRow("1e3") << QStringLiteral("1e3") << 400;
        QTest::newRow("150.7") << QStringLiteral("150.7") << 150;
        QTest::newRow("empty") << QString() << 10;
        QTest::newRow("abc") << QStringLiteral("abc") << 10;
        QTest::newRow("full-width 99") << QStringLiteral("９９") << 99;
        QTest::newRow("leading blank") << QStringLiteral(" 42") << 42;
        QTest::newRow("negative") << QStringLiteral("-3") << 10;
        QTest::newRow("within tolerance of 400") << QStringLiteral("400.00000001") << 400;
        QTest::newRow("within tolerance of 10") << QStringLiteral("9.99999999") << 10;
        QTest::newRow("number then text") << QStringLiteral("250%") << 250;
    }
    // Enter and leaving the box both apply it; the box ends as the slider's
    // whole number and the editor follows.
    void typedTexts() {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        // Each text is tried twice, on a fresh fixture and window: once applied by Return, once by
        // moving focus from the box to the slider.
        for (const bool byEnter : {true, false}) {
            AppFixture fx;
            ZoomWindow window(fx.editor(), fx.window());
            QVERIFY(typeIntoBox(window, typed));
            if (byEnter)
                QTest::keyClick(window.box(), Qt::Key_Return);
            else
                window.slider()->setFocus();
            QCOMPARE(window.box()->text(), QString::number(expected));
            QCOMPARE(window.slider()->value(), expected);
            QCOMPARE(fx.editor()->zoom(), expected);
            QVERIFY(window.isVisible()); // Enter does not close the window
        }
    }

    // A session whose locale writes decimals with a comma reads the box the
    // same way: "2.5e2" is 250, not 2.
    void commaLocaleReadsTheSameNumbers() {
        // localedef builds a de_DE locale in a temporary folder and LOCPATH points the C library
        // there, so the test does not rely on locales installed on the machine.
        QTemporaryDir locales;
        QProcess make;
        make.start(QStringLiteral("localedef"),
                   {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                    QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("de_DE.UTF-8"))});
        QVERIFY2(make.waitForFinished(120000),
                 "localedef (libc-bin, with the locales package) makes a de_DE locale");
        qputenv("LOCPATH", QFile::encodeName(locales.path()));
        // The name is copied into a std::string because the pointer setlocale returns may be
        // overwritten by the next call; the guard restores it even when a check returns early.
        const std::string before = setlocale(LC_NUMERIC, nullptr);
        QVERIFY2(setlocale(LC_NUMERIC, "de_DE.UTF-8"), make.readAllStandardError().constData());
        const auto restore = qScopeGuard([&] { setlocale(LC_NUMERIC, before.c_str()); });
        // A German locale writes decimals with a comma, so strtod stops at the '.' and returns 2;
        // this proves the locale took hold before the window is tried.
        QCOMPARE(std::strtod("2.5e2", nullptr), 2.0); // the session's own reading

        AppFixture fx;
        ZoomWindow window(fx.editor(), fx.window());
        QVERIFY(typeIntoBox(window, QStringLiteral("2.5e2")));
        QTest::keyClick(window.box(), Qt::Key_Return);
        QCOMPARE(window.box()->text(), QStringLiteral("250"));
        QCOMPARE(fx.editor()->zoom(), 250);
    }

    // From 100, arrows step by 1, PageUp and PageDown by 10, Home and End jump to 10 and 400; Left
    // at 10 and PageUp at 400 change nothing.
    void sliderKeys() {
        AppFixture fx;
        ZoomWindow window(fx.editor(), fx.window());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.slider()->value(), 100);
        window.slider()->setFocus();
        const struct {
            Qt::Key key;
            int expected;
        } steps[] = {{Qt::Key_Right, 101},  {Qt::Key_Right, 102},    {Qt::Key_Left, 101},
                     {Qt::Key_PageUp, 111}, {Qt::Key_PageDown, 101}, {Qt::Key_Home, 10},
                     {Qt::Key_Left, 10},    {Qt::Key_End, 400},      {Qt::Key_PageUp, 400}};
        for (const auto& step : steps) {
            QTest::keyClick(window.slider(), step.key);
            QCOMPARE(window.slider()->value(), step.expected);
            QCOMPARE(window.box()->text(), QString::number(step.expected));
            QCOMPARE(fx.editor()->zoom(), step.expected);
        }
    }
};

QTEST_MAIN(TestZoomWindow)
#include "test_zoom_window.moc"
