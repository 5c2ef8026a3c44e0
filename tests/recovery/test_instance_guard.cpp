/*
 * Tests InstanceGuard, which lets one process hold a data folder. The first start gets First and
 * listens on a local socket. A later start on the same folder gets Raised, while the holder emits
 * raiseRequested, or NoAnswer. The same test binary doubles as the other program: main hands off
 * to runGuard on --guard, and Start launches it as a child. This way real processes contend over
 * the lock file and socket. The parent learns each child's outcome from its exit code and from the
 * lines it prints.
 */
#include "recovery/instance_guard.h"

#include "platform/data_dir.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace yz;
using namespace yz::recovery;

namespace {

// Exit codes of a second program started by these tests.
constexpr int exitFirst = 10;
constexpr int exitRaised = 11;
constexpr int exitNoAnswer = 12;

// `test_instance_guard --guard RUNDIR SECONDS`: a start of the program as
// far as the guard goes. The first one stays for SECONDS, saying "ready" once
// it holds the data folder and "raised" for every later start it hears.
int runGuard(int argc, char** argv) {
    // Runs in the child process; argv[2] is the data folder to guard and argv[3] how many seconds
    // to stay.
    QCoreApplication app(argc, argv);
    InstanceGuard guard{DataDir(QString::fromLocal8Bit(argv[2]))};
    // Prints one line per later start it hears, flushed at once so the parent reads it through the
    // pipe.
    QObject::connect(&guard, &InstanceGuard::raiseRequested, [] {
        std::printf("raised\n");
        std::fflush(stdout);
    });
    switch (guard.start(8000)) {
    case InstanceGuard::Outcome::Raised:
        return exitRaised;
    case InstanceGuard::Outcome::NoAnswer:
        return exitNoAnswer;
    case InstanceGuard::Outcome::First:
        break;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // The seconds are given as text, e.g. "3" gives 3000 ms, after which the holder exits with
    // exitFirst.
    QTimer::singleShot(int(QByteArray(argv[3]).toDouble() * 1000), &app,
                       [] { QCoreApplication::exit(exitFirst); });
    return QCoreApplication::exec();
}

struct Start {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    Start(const QString& runDir, double seconds) {
        // Starts this same executable in guard mode on the given folder.
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--guard"), runDir, QString::number(seconds)});
    }
    QByteArray output() { return process->readAllStandardOutput(); }
    bool finished() const { return process->state() == QProcess::NotRunning; }
};

} // namespace

class TestInstanceGuard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aSecondStartRaisesTheFirstAndLeaves() {
        QTemporaryDir run;
        InstanceGuard first{DataDir(run.path())};
        QCOMPARE(first.start(), InstanceGuard::Outcome::First);
        QSignalSpy raised(&first, &InstanceGuard::raiseRequested);
        // The lock file exists as soon as the first start holds the folder.
        QVERIFY(QFileInfo::exists(first.lockPath()));

        // A child that gets Raised exits at once, so 0 seconds is never reached.
        Start second(run.path(), 0);
        // The first one answers from its event loop, which QTRY_ keeps running.
        QTRY_VERIFY_WITH_TIMEOUT(second.finished(), 15000);
        QCOMPARE(second.process->exitCode(), exitRaised);
        QCOMPARE(raised.size(), 1);
    }

    void aLockLeftByAKilledProgramIsTakenOver() {
        QTemporaryDir run;
        Start crashed(run.path(), 60);
        QVERIFY(crashed.process->waitForReadyRead(15000));
        // Waiting for ready makes sure the child held the folder before it is killed.
        QCOMPARE(crashed.output(), QByteArray("ready\n"));
        crashed.process->kill(); // SIGKILL: no clean-up of lock or socket
        QVERIFY(crashed.process->waitForFinished(5000));
        InstanceGuard next{DataDir(run.path())};
        // The killed holder's lock file is still on disk.
        QVERIFY(QFileInfo::exists(next.lockPath()));

        // The stale lock does not block: the next start takes the folder over.
        QCOMPARE(next.start(1000), InstanceGuard::Outcome::First);
        // It listens in place of the dead one.
        QSignalSpy raised(&next, &InstanceGuard::raiseRequested);
        Start second(run.path(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(second.finished(), 15000);
        QCOMPARE(second.process->exitCode(), exitRaised);
        QCOMPARE(raised.size(), 1);
    }

    void twoStartsAtTheSameMomentOpenOneWindow() {
        QTemporaryDir run;
        // Both children race for the same folder; each stays three seconds if it wins.
        Start a(run.path(), 3);
        Start b(run.path(), 3);
        QVERIFY(a.process->waitForFinished(20000));
        QVERIFY(b.process->waitForFinished(20000));
        QList<int> codes = {a.process->exitCode(), b.process->exitCode()};
        std::sort(codes.begin(), codes.end());
        // Exactly one wins and the other is raised; neither gets NoAnswer.
        QCOMPARE(codes, QList<int>({exitFirst, exitRaised}));
        Start& winner = a.process->exitCode() == exitFirst ? a : b;
        // The winner was ready first, then heard the loser's start.
        QCOMPARE(winner.output(), QByteArray("ready\nraised\n"));
    }

    void otherRunDirectoriesAreIndependent() {
        QTemporaryDir one, two;
        InstanceGuard a{DataDir(one.path())};
        InstanceGuard b{DataDir(two.path())};
        QCOMPARE(a.start(), InstanceGuard::Outcome::First);
        QCOMPARE(b.start(), InstanceGuard::Outcome::First);
        // Each data folder has its own server name, so both can be First at the same time.
        QVERIFY(a.serverName() != b.serverName());
    }

    // A document handed to a second start (by a file manager) opens in the first.
    void aSecondStartHandsOverItsDocument_data() {
        // A request is "open ", the path in base64, and a newline. Only an absolute path is passed
        // on through openRequested; any other request closes the connection without a signal.
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("opened"); // empty: dropped
        const QString file = QStringLiteral("/书/第1章 (草稿).ewd");
        QTest::newRow("absolute path") << QByteArray("open " + file.toUtf8().toBase64() + "\n") << file;
        QTest::newRow("relative path")
            << QByteArray("open " + QByteArray("a.ewd").toBase64() + "\n") << QString();
        QTest::newRow("not base64") << QByteArray("open %%%\n") << QString();
        QTest::newRow("empty") << QByteArray("open \n") << QString();
    }
    void aSecondStartHandsOverItsDocument() {
        QFETCH(QByteArray, request);
        QFETCH(QString, opened);
        QTemporaryDir run;
        InstanceGuard first{DataDir(run.path())};
        QCOMPARE(first.start(), InstanceGuard::Outcome::First);
        QSignalSpy open(&first, &InstanceGuard::openRequested);
        QLocalSocket peer;
        peer.connectToServer(first.serverName());
        QVERIFY(peer.waitForConnected(2000));
        peer.write(request);
        peer.flush();
        // An empty expected path means the request is dropped: the peer is disconnected and
        // nothing is opened.
        if (opened.isEmpty()) {
            QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
            QCOMPARE(open.size(), 0);
        } else {
            QTRY_COMPARE(open.size(), 1);
            QCOMPARE(open.first().first().toString(), opened);
        }
    }

    void aPeerThatSaysAnythingElseIsDropped() {
        QTemporaryDir run;
        InstanceGuard first{DataDir(run.path())};
        QCOMPARE(first.start(), InstanceGuard::Outcome::First);
        QSignalSpy raised(&first, &InstanceGuard::raiseRequested);
        QLocalSocket peer;
        peer.connectToServer(first.serverName());
        QVERIFY(peer.waitForConnected(2000));
        // A hundred bytes that form no request: the peer is cut off and nothing is raised.
        peer.write(QByteArray(100, 'x'));
        peer.flush();
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(raised.size(), 0);
    }
};

// QTEST_MAIN is not used, because the binary must first check for guard mode, which needs a folder
// and a time as well.
int main(int argc, char** argv) {
    if (argc >= 4 && QByteArray(argv[1]) == "--guard")
        return runGuard(argc, argv);
    QCoreApplication app(argc, argv);
    TestInstanceGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_instance_guard.moc"
