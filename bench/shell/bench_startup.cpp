// Start-up to the main window shown: constructing the application object and
// running its start steps in a fresh run directory, offline, until the
// maximised main window is exposed. Prints the median of several runs.
#include "app/application.h"
#include "app/main_window.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/launcher.h"
#include "platform/scripted_prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    constexpr int runs = 7;
    std::vector<double> fresh, warm;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir run;
        for (int pass = 0; pass < 2; ++pass) { // first start creates the data folder; the second finds it
            yz::ScriptedPrompter prompter;
            yz::RecordingLauncher launcher;
            yz::Clock clock;
            yz::FixedConnectivity offline(false);
            QElapsedTimer timer;
            timer.start();
            yz::app::Application app(run.path(), {&prompter, &launcher, &clock, &offline});
            app.start();
            if (!QTest::qWaitForWindowExposed(app.mainWindow()))
                std::fprintf(stderr, "window not exposed\n");
            (pass == 0 ? fresh : warm).push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("start-up to main window shown, empty run directory: median %.1f ms (%d runs)\n",
                median(fresh), runs);
    std::printf("start-up to main window shown, data folder present: median %.1f ms (%d runs)\n",
                median(warm), runs);
    return 0;
}
