// Turning a 1,000,000-character chapter into .ewd bytes, as every save does:
// the wall clock, the CPU time of all threads (steadier on a busy machine)
// and the process's peak memory, which shows any extra copy of the text or
// file.
#include "../chapter/sample_chapter.h"
#include "editor/ewd/ewd_codec.h"

#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace yz::editor;

namespace {
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
} // namespace

int main() {
    EwdContent content;
    content.sheets = {{QStringLiteral("Sheet1"), SampleChapter::make(1000000, QLatin1Char('\n')), true}};
    QList<double> times, walls;
    qsizetype size = 0;
    for (int i = 0; i < 15; ++i) {
        content.sheets[0].html[i] = QChar(0x4E00 + i); // a chapter that changed since the last save
        QElapsedTimer wall;
        wall.start();
        const double start = processCpuMs();
        const QByteArray bytes = EwdCodec::write(content);
        times << processCpuMs() - start;
        walls << wall.nsecsElapsed() / 1e6;
        size = bytes.size();
    }
    std::sort(times.begin(), times.end());
    std::sort(walls.begin(), walls.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("1,000,000 characters to .ewd bytes: wall median %.1f ms, least %.1f ms; CPU of all threads "
                "median %.1f ms, least %.1f ms; file %lld bytes\n",
                walls.at(walls.size() / 2), walls.front(), times.at(times.size() / 2), times.front(),
                qlonglong(size));
    std::printf("peak memory of the process (text, file and everything else): %ld KB\n", usage.ru_maxrss);
    return 0;
}
