// SIGTERM (a logout, a shutdown) during a 小黑屋 sitting, in the real program
// under Xvfb: the sitting's question never stands in the way; the program
// ends, every word typed is in the chapter file, and the sitting is written
// down as ended by the program. Skipped where Xvfb or xdotool are missing.
#include "chapter/last_document.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "platform/atomic_file.h"
#include "platform/data_dir.h"
#include "platform/scripted_prompter.h"

#include "../support/x_session.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace yz;
using x_session::Child;

// Each test shares one Xvfb server, kept in m_x for the whole case, and one temporary home that
// every launched program and xdotool call sees through m_env.
class TestDarkRoomSigterm : public QObject {
    Q_OBJECT

    Child m_x;
    // Given to the program as HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR, so its
    // settings and runtime files stay inside this directory.
    QTemporaryDir m_home;
    // Filled in by initTestCase; empty until then, so xdotool and the program only reach the
    // display after it has run.
    QProcessEnvironment m_env;

    // Returns whether xdotool succeeded; its output goes to out when one is given.
    bool xdotool(const QStringList& arguments, QString* out = nullptr) {
        return x_session::xdotool(m_env, arguments, out);
    }
    // The first window named `name` that shows, waited for.
    QString windowNamed(const QString& name) {
        // Stays empty when the search fails, so callers test the result with isEmpty.
        QString found;
        // --sync makes xdotool wait until a visible window with a matching name exists; several
        // matches come one per line, and only the first is kept.
        if (!xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), name},
                     &found))
            return {};
        return found.section(QLatin1Char('\n'), 0, 0);
    }

private Q_SLOTS:
    void initTestCase() {
        // A QSKIP here skips every test in the case, not only this setup.
        for (const char* tool : {"Xvfb", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        // -displayfd 1 makes Xvfb pick a free display and write its number to standard output;
        // firstLine reads it, waiting up to 20 seconds. If Xvfb writes 7, DISPLAY becomes ":7".
        m_x.process.start(QStringLiteral("Xvfb"),
                          {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
        const QString display = x_session::firstLine(m_x.process, 20000);
        if (display.isEmpty())
            QSKIP("Xvfb did not start");
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        m_env.insert(QStringLiteral("HOME"), m_home.path());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral(".config")));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral(".local/share")));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        // With the variable gone, no input method from the surrounding session is loaded into the
        // program, so keys sent by xdotool come in as plain key events.
        m_env.remove(QStringLiteral("QT_IM_MODULE"));
    }

    void sigtermDuringASittingSavesAndEnds() {
        // Its own data directory for this run, handed to the program through --data.
        QTemporaryDir run;
        const DataDir dir(run.path());
        // The last run was writing 书/卷/第1章 (empty): the program opens it.
        const QString chapter = DataDir::join(dir.books(), QStringLiteral("书/卷/第1章.ewd"));
        QVERIFY(QDir().mkpath(QFileInfo(chapter).path()));
        QVERIFY(QDir().mkpath(dir.skins())); // nothing to fetch from the network
        // The chapter starts empty, so any text found in it afterwards was typed during this run.
        QVERIFY(AtomicFile::write(chapter, QByteArray()));
        chapter::LastDocument last;
        last.kind = chapter::LastDocument::Kind::Chapter;
        last.path = QStringLiteral("书/卷/第1章.ewd");
        // The path is relative to the books directory, which is how the program finds the chapter
        // to reopen when it starts.
        QVERIFY(last.write(dir));

        Child app;
        QProcessEnvironment appEnv = m_env;
        // xcb puts the program's windows on the Xvfb display, where xdotool can find them and type
        // into them.
        appEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        app.process.setProcessEnvironment(appEnv);
        app.process.start(QStringLiteral(YZ_PROGRAM), {QStringLiteral("--data"), run.path()});
        QVERIFY(app.process.waitForStarted(10000));
        // The title names the chapter, so finding this window shows that the last chapter was
        // opened.
        const QString window = windowNamed(QStringLiteral("当前章节：第1章"));
        QVERIFY2(!window.isEmpty(), "the main window with the last chapter did not appear");
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        // The click inside the page gives the text the focus before the shortcut is sent.
        QVERIFY(
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("600"),
                     QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")}));
        QTest::qWait(300);

        // 小黑屋 (Ctrl+F11): a goal of 300 characters, then into focus mode.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F11")}));
        // The anchors make the name match the dialog's title exactly and nothing longer.
        const QString dialog = windowNamed(QStringLiteral("^小黑屋$"));
        QVERIFY2(!dialog.isEmpty(), "the 小黑屋 dialog did not appear");
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
        QTest::qWait(300);
        // The offered number is selected: typing replaces it.
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"),
                         QStringLiteral("300")}));
        // Return accepts the dialog and starts the sitting; the wait gives focus mode time to come
        // up before typing begins.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTest::qWait(800);

        // 24 characters against a goal of 300, so leaving in the ordinary way would still be met
        // by the sitting's question.
        const QString words = QStringLiteral("written in the dark room");
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), words}));
        QTest::qWait(300);
        // On Unix, terminate sends SIGTERM.
        app.process.terminate(); // SIGTERM, far from the goal
        QVERIFY2(app.process.waitForFinished(10000), "the program did not end");
        // A normal exit with code 0 means the program handled the signal and quit by itself,
        // rather than being killed by it.
        QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process.exitCode(), 0);

        QByteArray bytes;
        QVERIFY(AtomicFile::read(chapter, &bytes));
        ScriptedPrompter quiet;
        editor::DocumentEditor reader(&quiet);
        // A DocumentEditor with a ScriptedPrompter reads the chapter, so nothing is shown on
        // screen; if the words are missing, the failure message prints the text that was found.
        QVERIFY(reader.openDocument(chapter, QString(), false, false));
        QVERIFY2(reader.document().current()->toPlainText().contains(words),
                 qPrintable(reader.document().current()->toPlainText()));
        QByteArray sittings;
        QVERIFY(AtomicFile::read(dir.sittingHistory(), &sittings));
        // The history line must carry the words goal, 字 and 300 between tabs, and the 程序结束 ending.
        QVERIFY2(sittings.contains("\t字\t300\t") && sittings.contains("程序结束"), sittings.constData());
        // The typing journal must not be left behind once the program has ended.
        QVERIFY(!QFileInfo::exists(dir.typingJournal()));
    }
};

QTEST_MAIN(TestDarkRoomSigterm)
#include "test_dark_room_sigterm.moc"
