// A 100 MB upload and download on loopback through libcurl, to our server
// program and, where Debian's python3-pyftpdlib is installed, to pyftpdlib
// in the same run. Prints the median time of each and our time as a ratio
// of pyftpdlib's. Usage: bench_ftpd_transfer [MB]

#include "server_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <curl/curl.h>
#include <vector>

namespace {

// The same account and password go to both servers: to ours through --set-login, to pyftpdlib
// through -u and -P.
const char* const Account = "author";
const char* const Password = "bench-password";

// Read position over the payload for one upload; it points at the bytes without owning them.
struct Source {
    const QByteArray* bytes;
    qsizetype at = 0;
};

// Copies at most size × count bytes starting at the read position and advances it; once the
// position reaches the end it returns 0, which curl takes as the end of the upload.
size_t supply(char* buffer, size_t size, size_t count, void* source) {
    auto* s = static_cast<Source*>(source);
    const qsizetype n = qMin(qsizetype(size * count), s->bytes->size() - s->at);
    memcpy(buffer, s->bytes->constData() + s->at, size_t(n));
    s->at += n;
    return size_t(n);
}

// Returning size × count tells curl that every byte was taken; any smaller value would make curl
// abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* sink) {
    static_cast<QByteArray*>(sink)->append(data, qsizetype(size * count));
    return size * count;
}

// Seconds for one transfer; negative when it failed.
double transfer(quint16 port, const QByteArray* upload, QByteArray* download) {
    CURL* curl = curl_easy_init();
    const QByteArray url = "ftp://127.0.0.1:" + QByteArray::number(port) + "/bench.bin";
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, Account);
    curl_easy_setopt(curl, CURLOPT_PASSWORD, Password);
    Source source{upload};
    if (upload) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, supply);
        curl_easy_setopt(curl, CURLOPT_READDATA, &source);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload->size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, download);
    }
    QElapsedTimer timer;
    timer.start();
    const CURLcode result = curl_easy_perform(curl);
    const double seconds = timer.nsecsElapsed() / 1e9;
    curl_easy_cleanup(curl);
    return result == CURLE_OK ? seconds : -1;
}

// Takes a copy to sort. With an even count it returns the upper of the two middle values, and -1
// when empty, which is what the pyftpdlib figures get when that server is absent.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

struct Figures {
    double up = -1, down = -1;
};

// Uploads and downloads go to the same bench.bin, so each download must match the upload just made
// byte for byte.
Figures measure(quint16 port, const QByteArray& payload, int runs) {
    std::vector<double> up, down;
    for (int i = 0; i < runs; ++i) {
        up.push_back(transfer(port, &payload, nullptr));
        QByteArray back;
        // Reserving the full size keeps reallocation of the growing buffer out of the timed
        // download.
        back.reserve(payload.size());
        down.push_back(transfer(port, nullptr, &back));
        if (back != payload)
            std::fprintf(stderr, "download differs from the upload\n");
    }
    return {median(up), median(down)};
}

// Up to 100 tries, each waiting up to 100 ms to connect and then sleeping 100 ms, so it gives up
// after roughly 10 to 20 seconds.
bool waitForPort(quint16 port) {
    for (int i = 0; i < 100; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (probe.waitForConnected(100))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Port 0 lets the system pick a free port. The probe closes when it goes out of scope, and the
// number is handed to a server started afterwards.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Sizes are in MiB; atoi gives 0 for text that is not a number.
    const int megabytes = argc > 1 ? atoi(argv[1]) : 100;
    constexpr int runs = 7;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QByteArray payload(qsizetype(megabytes) * 1024 * 1024, Qt::Uninitialized);
    // megabytes × 1024 × 1024 is always a multiple of 4, so size / 4 words cover every byte. The
    // fixed seed gives the same payload on every run.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(payload.data()), payload.size() / 4);

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours")),
                  theirs = dir.filePath(QStringLiteral("theirs"));
    QDir().mkpath(ours);
    QDir().mkpath(theirs);

    // Our server, configured through its own command line.
    const QString program = QStringLiteral(YZ_FTPD_PROGRAM);
    const QString config = dir.filePath(QStringLiteral("ftpd.ini"));
    // The password goes to the program's standard input, ended by a newline, and the channel is
    // closed before waiting for it to finish.
    QProcess login;
    login.start(program, {QStringLiteral("--set-login"), QString::fromLatin1(Account),
                          QStringLiteral("--config"), config});
    login.write(QByteArray(Password) + '\n');
    login.closeWriteChannel();
    login.waitForFinished();
    // The file written by the login step is loaded, given the loopback address and the served
    // folder, then saved back before the server reads it.
    yz::ftpd::ServerSettings settings = yz::ftpd::ServerSettings::load(config);
    settings.address = QStringLiteral("127.0.0.1");
    settings.folder = ours;
    settings.save(config);
    const quint16 ourPort = freePort();
    QProcess server;
    server.start(program, {QStringLiteral("--serve"), QStringLiteral("--config"), config,
                           QStringLiteral("--port"), QString::number(ourPort)});
    if (!waitForPort(ourPort)) {
        std::fprintf(stderr, "our server did not start\n");
        return 1;
    }
    QProcess python;
    const quint16 theirPort = freePort();
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(theirPort),
                  QStringLiteral("-w"), QStringLiteral("-d"), theirs, QStringLiteral("-u"),
                  QString::fromLatin1(Account), QStringLiteral("-P"), QString::fromLatin1(Password)});
    // False when python3 cannot start or its port never opens; the pyftpdlib runs and the ratio
    // are then skipped.
    const bool withPython = python.waitForStarted() && waitForPort(theirPort);

    // One login through the slow password hash first, as 砚舟's first transfer
    // of a run does; then both servers take turns, so a busy machine weighs
    // on both alike.
    QByteArray warmUp;
    // Its time and data are not kept.
    transfer(ourPort, nullptr, &warmUp);
    Figures our, their;
    std::vector<double> ourUp, ourDown, theirUp, theirDown;
    // One upload and download per server in each round, alternating, rather than all runs on one
    // server and then all on the other.
    for (int i = 0; i < runs; ++i) {
        const Figures a = measure(ourPort, payload, 1);
        ourUp.push_back(a.up);
        ourDown.push_back(a.down);
        if (withPython) {
            const Figures b = measure(theirPort, payload, 1);
            theirUp.push_back(b.up);
            theirDown.push_back(b.down);
        }
    }
    our = {median(ourUp), median(ourDown)};
    their = {median(theirUp), median(theirDown)};
    server.terminate();
    server.waitForFinished();
    std::printf("our server:  %d MB upload %.3f s, download %.3f s (median of %d)\n", megabytes, our.up,
                our.down, runs);
    if (!withPython) {
        std::printf("pyftpdlib:   not installed (apt-get install python3-pyftpdlib), no ratio\n");
        return 0;
    }
    python.terminate();
    python.waitForFinished();
    std::printf("pyftpdlib:   %d MB upload %.3f s, download %.3f s\n", megabytes, their.up, their.down);
    // Ratios under 1 mean our server was faster; up 0.9 s plus down 1.1 s against 1.0 s plus 1.2 s
    // gives both = 2.0 / 2.2 = 0.91.
    std::printf("ratio ours/pyftpdlib: upload %.2f, download %.2f, both %.2f (aim <= 0.90)\n",
                our.up / their.up, our.down / their.down, (our.up + our.down) / (their.up + their.down));
    curl_global_cleanup();
    return 0;
}
