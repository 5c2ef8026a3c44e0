// Chinese typed through a real input method: fcitx5 with its pinyin engine
// under Xvfb, and the real program. Skipped, with the reason, where any of
// these cannot start.
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "platform/scripted_prompter.h"

#include "../support/x_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using x_session::Child;
using x_session::firstLine;

namespace {

// Makes the parent folders first; true only when the file opened and every byte was written.
bool writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

// m_env is filled in the slot once Xvfb and D-Bus are up; the xdotool helper needs it, so it must
// not be called before then.
class TestImeFcitx5 : public QObject {
    Q_OBJECT

    QProcessEnvironment m_env;

    bool xdotool(const QStringList& arguments, QString* out = nullptr) {
        return x_session::xdotool(m_env, arguments, out);
    }

    // The text of the default document's automatic copy, written at each
    // click into the page.
    static QString backupText(const QString& runDir) {
        // The automatic copy lies in the data folder that the program makes beside itself in the
        // run folder.
        const QString path = runDir + QStringLiteral("/砚舟/备份/-自动备份.ewd");
        if (!QFileInfo::exists(path))
            return {};
        // A separate editor reads the copy, with a scripted prompter so no dialog can block; a
        // missing or unreadable copy gives an empty string, and the polling loop below simply
        // tries again.
        yz::ScriptedPrompter prompter;
        yz::editor::DocumentEditor reader(&prompter);
        if (!reader.openDocument(path, QString(), false, false))
            return {};
        return reader.document().current()->toPlainText();
    }

private Q_SLOTS:
    void pinyinIntoTheRealProgram() {
        // Every outside tool is checked before anything starts, so a machine without them skips
        // instead of failing.
        for (const char* tool : {"Xvfb", "xdotool", "fcitx5", "dbus-daemon"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps installs it)")
                                     .arg(QString::fromLatin1(tool))));
        // Without this input context plugin Qt cannot reach fcitx5, and the typing would arrive as
        // plain letters.
        const QString plugin =
            QLibraryInfo::path(QLibraryInfo::PluginsPath) +
            QStringLiteral("/platforminputcontexts/libfcitx5platforminputcontextplugin.so");
        if (!QFileInfo::exists(plugin))
            QSKIP("fcitx5's Qt 6 frontend (fcitx5-frontend-qt6) is not installed");

        // A private home and run folder, so neither the user's fcitx5 settings nor their data is
        // read or changed.
        QTemporaryDir home;
        QTemporaryDir run;
        QVERIFY(home.isValid() && run.isValid());
        // Pinyin, active from the start, so typing goes to it at once.
        QVERIFY(writeText(home.filePath(QStringLiteral(".config/fcitx5/profile")),
                          "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=pinyin\n\n"
                          "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                          "[Groups/0/Items/1]\nName=pinyin\nLayout=\n\n[GroupOrder]\n0=Default\n"));
        QVERIFY(writeText(home.filePath(QStringLiteral(".config/fcitx5/config")),
                          "[Behavior]\nActiveByDefault=True\nShareInputState=All\n"));

        Child x;
        // With -displayfd 1 Xvfb picks a free display and prints its number on standard output,
        // which firstLine reads within 20 seconds.
        x.process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
        const QString display = firstLine(x.process, 20000);
        if (display.isEmpty())
            QSKIP("Xvfb did not start");

        Child bus;
        bus.process.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        // The session bus prints its address on standard output because of --print-address=1.
        const QString address = firstLine(bus.process, 20000);
        if (address.isEmpty())
            QSKIP("no D-Bus session bus could be started");

        // HOME and the XDG folders point into the temporary home, so fcitx5 finds the profile and
        // config written above.
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        m_env.insert(QStringLiteral("HOME"), home.path());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());

        Child fcitx;
        fcitx.process.setProcessEnvironment(m_env);
        fcitx.process.setProcessChannelMode(QProcess::MergedChannels);
        // Every addon is turned off, then only those needed for pinyin over D-Bus and XIM are
        // turned on.
        fcitx.process.start(
            QStringLiteral("fcitx5"),
            {QStringLiteral("--disable=all"),
             QStringLiteral("--enable=pinyin,punctuation,keyboard,dbus,dbusfrontend,xim,classicui")});
        QByteArray fcitxLog;
        QElapsedTimer clock;
        clock.start();
        // Output is merged into one channel so lines on either stream are seen; reading stops when
        // pinyin reports loaded, after 30 seconds, or when fcitx5 exits.
        while (!fcitxLog.contains("Loaded addon pinyin") && clock.elapsed() < 30000 &&
               fcitx.process.state() != QProcess::NotRunning) {
            fcitx.process.waitForReadyRead(500);
            fcitxLog += fcitx.process.readAll();
        }
        // The skip message carries the last 400 bytes of fcitx5's output to show why it did not
        // start.
        if (!fcitxLog.contains("Loaded addon pinyin"))
            QSKIP(qPrintable(QStringLiteral("fcitx5 with pinyin did not start: ") +
                             QString::fromUtf8(fcitxLog.right(400))));

        // With its skin folder present the start asks nothing of the network:
        // the test reaches no address beyond this machine.
        QVERIFY(QDir().mkpath(run.filePath(QStringLiteral("砚舟/底图包"))));
        const QString program = run.filePath(QStringLiteral("yanzhou"));
        // Run as a copy in the run folder, the program keeps its data beside itself there, where
        // backupText looks.
        QVERIFY(QFile::copy(QStringLiteral(YZ_PROGRAM), program));
        Child app;
        QProcessEnvironment appEnv = m_env;
        // The X11 platform and both input method settings, so Qt input and XIM both go through
        // fcitx5.
        appEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        appEnv.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("fcitx"));
        appEnv.insert(QStringLiteral("XMODIFIERS"), QStringLiteral("@im=fcitx"));
        app.process.setProcessEnvironment(appEnv);
        app.process.setWorkingDirectory(run.path());
        app.process.start(program, {});
        QVERIFY(app.process.waitForStarted(10000));

        QString window;
        // --sync waits for the window titled with the program's name; a failure here means the
        // program never showed it.
        QVERIFY2(xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--name"), QStringLiteral("砚舟 V1.0")},
                         &window),
                 "the main window did not appear");
        // Only the first of any window ids found is used.
        window = window.section(QLatin1Char('\n'), 0, 0);
        // The page's first line, well inside the paper.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                 window}); // no harm without a window manager
        // The click lands at 600, 300 inside the window; each click also writes the automatic
        // copy.
        auto click = [&] {
            return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                            QStringLiteral("600"), QStringLiteral("300"), QStringLiteral("click"),
                            QStringLiteral("1")});
        };
        QVERIFY(click());
        QTest::qWait(500);

        // "nihao" + space picks the first candidate; "ma" + Enter commits
        // the letters as they are, and that Enter is no new paragraph.
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("120"),
                         QStringLiteral("nihao")}));
        QTest::qWait(400);
        // With "nihao" still being composed, space commits its first candidate.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
        QTest::qWait(400);
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("120"),
                         QStringLiteral("ma")}));
        QTest::qWait(400);
        // Enter with "ma" still being composed commits the letters as typed.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTest::qWait(400);
        // This second click writes the automatic copy that holds the typed text.
        QVERIFY(click());

        QString text;
        clock.restart();
        // Polls every 300 ms for up to 15 seconds until "ma" shows up in the copy, since the copy
        // is written only after the click is handled.
        while (clock.elapsed() < 15000) {
            text = backupText(run.path());
            if (text.contains(QStringLiteral("ma")))
                break;
            QTest::qWait(300);
        }
        // The exact match also proves the Enter added no line break.
        QCOMPARE(text, QStringLiteral("你好ma"));
    }
};

QTEST_MAIN(TestImeFcitx5)
#include "test_ime_fcitx5.moc"
