// kill -9 while the author types, in the real program under Xvfb: at the next
// start, what the program offers back (the chapter file, or the copy the crash
// offer picks) holds every word typed more than a second before the kill.
// Each round kills at a random moment and prints what it lost. Skipped, with
// the reason, where Xvfb or xdotool are missing.
#include "chapter/last_document.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "platform/atomic_file.h"
#include "platform/data_dir.h"
#include "platform/scripted_prompter.h"
#include "recovery/crash_scan.h"
#include "recovery/session_marker.h"

#include "../support/x_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace yz;
using x_session::Child;
using x_session::firstLine;

namespace {

QString textOf(const QByteArray& ewd) {
    ScriptedPrompter quiet;
    editor::DocumentEditor reader(&quiet);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("x.ewd"));
    if (!AtomicFile::write(path, ewd) || !reader.openDocument(path, QString(), false, false))
        return QString();
    return reader.document().current()->toPlainText();
}

} // namespace

class TestKillWhileTyping : public QObject {
    Q_OBJECT

    QProcessEnvironment m_env;

    bool xdotool(const QStringList& arguments, QString* out = nullptr) {
        return x_session::xdotool(m_env, arguments, out);
    }

    Child m_x;
    QTemporaryDir m_home;

    // The last run was writing 书/卷/第1章 (empty): the program opens it.
    static void prepareRun(const DataDir& dir, QString* chapter) {
        *chapter = DataDir::join(dir.books(), QStringLiteral("书/卷/第1章.ewd"));
        QVERIFY(QDir().mkpath(QFileInfo(*chapter).path()));
        // With its skin folder present the start asks nothing of the
        // network: the test reaches no address beyond this machine.
        QVERIFY(QDir().mkpath(dir.skins()));
        QVERIFY(AtomicFile::write(*chapter, QByteArray()));
        chapter::LastDocument last;
        last.kind = chapter::LastDocument::Kind::Chapter;
        last.path = QStringLiteral("书/卷/第1章.ewd");
        QVERIFY(last.write(dir));
    }

    // Starts the program on `run` and clicks into its page.
    void startProgram(Child& app, const QString& run) {
        QProcessEnvironment appEnv = m_env;
        appEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        app.process.setProcessEnvironment(appEnv);
        app.process.start(QStringLiteral(YZ_PROGRAM), {QStringLiteral("--data"), run});
        QVERIFY(app.process.waitForStarted(10000));
        QString window;
        QVERIFY2(xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--name"), QStringLiteral("当前章节：第1章")},
                         &window),
                 "the main window with the last chapter did not appear");
        window = window.section(QLatin1Char('\n'), 0, 0);
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        QVERIFY(
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("600"),
                     QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")}));
        QTest::qWait(300);
    }

private Q_SLOTS:
    void initTestCase() {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps installs it)")
                                     .arg(QString::fromLatin1(tool))));
        m_x.process.start(QStringLiteral("Xvfb"),
                          {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
        const QString display = firstLine(m_x.process, 20000);
        if (display.isEmpty())
            QSKIP("Xvfb did not start");
        QTemporaryDir& home = m_home;
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        m_env.insert(QStringLiteral("HOME"), home.path());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        m_env.remove(QStringLiteral("QT_IM_MODULE"));
    }

    void everyWordOlderThanASecondComesBack() {
        const int rounds = qEnvironmentVariableIntValue("YZ_KILL_ROUNDS") > 0
                               ? qEnvironmentVariableIntValue("YZ_KILL_ROUNDS")
                               : 5;
        qint64 worstLossMs = 0;
        for (int round = 0; round < rounds; ++round) {
            QTemporaryDir run;
            const DataDir dir(run.path());
            QString chapter;
            prepareRun(dir, &chapter);
            Child app;
            startProgram(app, run.path());

            // Words typed one after the other, each with the moment it was done.
            const qint64 killAt = 1500 + QRandomGenerator::global()->bounded(4500);
            QElapsedTimer clock;
            clock.start();
            QStringList words;
            QList<qint64> doneAt;
            while (clock.elapsed() < killAt) {
                const QString word = QStringLiteral("w%1 ").arg(words.size(), 3, 10, QLatin1Char('0'));
                QVERIFY(
                    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), word}));
                words << word;
                doneAt << clock.elapsed();
            }
            app.process.kill(); // SIGKILL
            QVERIFY(app.process.waitForFinished(5000));
            const qint64 killedAt = clock.elapsed();

            // What the next start offers: the crash offer's copy for the
            // chapter, else the chapter file as it is.
            const recovery::CrashScan::Result scan =
                recovery::CrashScan::scan(dir, recovery::SessionMarker::LastRun{true, QDateTime()});
            QByteArray recoveredBytes;
            QVERIFY(AtomicFile::read(chapter, &recoveredBytes));
            QString source = QStringLiteral("章节文件");
            for (const recovery::RecoveryOffer& offer : scan.offers)
                if (offer.chapterFile == chapter) {
                    recoveredBytes = offer.copyBytes;
                    source = offer.copyDescription;
                }
            const QString recovered = recoveredBytes.isEmpty() ? QString() : textOf(recoveredBytes);

            int kept = 0;
            while (kept < words.size() && recovered.contains(words.at(kept).trimmed()))
                ++kept;
            // The first word missing was done this long before the kill.
            const qint64 lossMs = kept < words.size() ? killedAt - doneAt.at(kept) : 0;
            worstLossMs = std::max(worstLossMs, lossMs);
            qInfo().noquote()
                << QStringLiteral(
                       "第%1轮：%2 ms 后强杀，打了 %3 个词，找回 %4 个（来自%5），丢失的是最后 %6 ms 打的")
                       .arg(round + 1)
                       .arg(killedAt)
                       .arg(words.size())
                       .arg(kept)
                       .arg(source)
                       .arg(lossMs);
            for (int k = 0; k < words.size(); ++k)
                if (killedAt - doneAt.at(k) > 1000 + 500) // a second, and room for a busy machine
                    QVERIFY2(recovered.contains(words.at(k).trimmed()),
                             qPrintable(QStringLiteral("“%1” was typed %2 ms before the kill and is gone")
                                            .arg(words.at(k).trimmed())
                                            .arg(killedAt - doneAt.at(k))));
        }
        qInfo().noquote() << QStringLiteral("最多丢失最后 %1 ms 打的字").arg(worstLossMs);
    }

    // A logout sends SIGTERM: the program ends as when its window closes.
    // Every word typed is in the chapter file, and the next start has nothing
    // to offer back.
    void logoutEndsLikeClosingTheWindow() {
        QTemporaryDir run;
        const DataDir dir(run.path());
        QString chapter;
        prepareRun(dir, &chapter);
        Child app;
        startProgram(app, run.path());
        const QString words = QStringLiteral("saved at logout");
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), words}));
        // Less than the journal's second after the last key; the pause lets
        // the keys already sent reach the program first.
        QTest::qWait(300);
        app.process.terminate(); // SIGTERM
        QVERIFY(app.process.waitForFinished(10000));
        QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process.exitCode(), 0);

        QByteArray bytes;
        QVERIFY(AtomicFile::read(chapter, &bytes));
        QVERIFY2(textOf(bytes).contains(words), qPrintable(textOf(bytes)));
        QVERIFY(!QFileInfo::exists(dir.typingJournal()));
        recovery::SessionMarker marker(dir);
        QVERIFY(!marker.begin(QDateTime::currentDateTime()).unclean);
    }
};

QTEST_MAIN(TestKillWhileTyping)
#include "test_kill_while_typing.moc"
