// What typing costs the whole program: the CPU time of the process (every
// thread) while 50 keys go into the end of a chapter, one every 100 ms, in
// the running program with its timers, journal, counts and saves, next to
// the same five seconds left idle. The chapter's length is the first
// argument (1,000,000 characters by default). Offscreen: the window system's
// own share under X comes on top.
#include "app/application.h"
#include "app/main_window.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page/page_view.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/data_dir.h"
#include "platform/launcher.h"
#include "platform/scripted_prompter.h"

#include "../chapter/sample_chapter.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Lets the program run on its own for `ms`. QTest::qWait would wake it a
// hundred times a second, which is not what an idle program does.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    // --write-chapter PATH CHARACTERS: only writes the sample chapter, for
    // typing_cpu_under_x.sh, which measures the program under X.
    if (argc == 4 && qstrcmp(argv[1], "--write-chapter") == 0) {
        yz::ScriptedPrompter prompter;
        yz::editor::DocumentEditor writer(&prompter);
        writer.document().current()->setPlainText(
            SampleChapter::make(QString::fromLocal8Bit(argv[3]).toInt(), QLatin1Char('\n')) + QLatin1Char('\n'));
        return writer.saveToPath(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    const int characters = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    constexpr int kKeys = 50;

    QTemporaryDir run;
    const yz::DataDir dir(run.path());
    const QString chapter = dir.books() + QStringLiteral("/长书/第一卷/第1章.ewd");
    QDir().mkpath(QFileInfo(chapter).path());
    {
        yz::ScriptedPrompter prompter;
        yz::editor::DocumentEditor writer(&prompter);
        // Ends with an empty paragraph: the author starts a new one.
        writer.document().current()->setPlainText(SampleChapter::make(characters, QLatin1Char('\n')) +
                                                  QLatin1Char('\n'));
        if (!writer.saveToPath(chapter)) {
            std::fprintf(stderr, "chapter not written\n");
            return 1;
        }
    }

    std::vector<double> idle, typing;
    for (int round = 0; round < rounds; ++round) {
        yz::ScriptedPrompter prompter;
        yz::RecordingLauncher launcher;
        yz::Clock clock;
        yz::FixedConnectivity offline(false);
        yz::app::Application app(run.path(), {&prompter, &launcher, &clock, &offline});
        app.setStartDocument(chapter);
        app.start();
        if (!QTest::qWaitForWindowExposed(app.mainWindow()))
            return 1;
        auto* view = app.mainWindow()->findChild<yz::editor::PageView*>();
        if (!view)
            return 1;
        view->setFocus();
        QTest::qWait(1000);
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QTest::qWait(3000); // the pages laid out, the first refresh done

        double from = cpuMs();
        runFor(5000);
        idle.push_back(cpuMs() - from);
        from = cpuMs();
        for (int i = 0; i < kKeys; ++i) {
            QTest::keyClick(view, char('a' + i % 26));
            runFor(100);
        }
        typing.push_back(cpuMs() - from);
        std::printf("round %d: idle 5 s %.0f ms, %d keys in 5 s %.0f ms\n", round + 1, idle.back(), kKeys,
                    typing.back());
        std::fflush(stdout);
        app.endWithoutAsking();
        QTest::qWait(200);
    }
    std::sort(idle.begin(), idle.end());
    std::sort(typing.begin(), typing.end());
    const double idleMs = idle[idle.size() / 2];
    const double typingMs = typing[typing.size() / 2];
    std::printf("%d characters: idle 5 s %.0f ms, %d keys over 5 s %.0f ms (median of %d), "
                "per key above idle %.2f ms\n",
                characters, idleMs, kKeys, typingMs, rounds, (typingMs - idleMs) / kKeys);
    return 0;
}
