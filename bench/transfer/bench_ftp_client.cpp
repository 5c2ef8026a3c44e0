// A 100 MB upload and download on loopback through our FtpClient and, in the
// same run, through the curl command line, both to Debian's pyftpdlib;
// prints the median time of each and our time as a ratio of curl's.
// Usage: bench_ftp_client [MB] [passive|active]

#include "transfer/ftp_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Used for the server's start arguments, curl's -u option and the FtpClient endpoint alike.
const QString User = QStringLiteral("bench");
const QString Password = QStringLiteral("bench-password");

// Takes a copy, so sorting leaves the caller's order alone; with five runs, index 2 is the middle
// value.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Seconds for one run; negative when it failed.
double timed(const std::function<bool()>& run) {
    // The time covers the whole lambda, including connecting and logging in.
    QElapsedTimer timer;
    timer.start();
    return run() ? double(timer.nsecsElapsed()) / 1e9 : -1.0;
}

// -s hides curl's progress output while -S still prints errors. Success needs a normal exit with
// code 0.
bool curlCommand(const QStringList& arguments) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-S"),
                                                   QStringLiteral("-u"), User + QLatin1Char(':') + Password} +
                                           arguments);
    return curl.waitForFinished(-1) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

// Reads both files whole into memory and compares their contents.
bool sameFile(const QString& a, const QString& b) {
    QFile x(a), y(b);
    return x.open(QIODevice::ReadOnly) && y.open(QIODevice::ReadOnly) && x.readAll() == y.readAll();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
    // Only the word "active" selects active mode; a missing or any other second argument means
    // passive.
    const bool passive = !(argc > 2 && QByteArray(argv[2]) == "active");
    constexpr int Runs = 5;

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root);
    const QString local = dir.filePath(QStringLiteral("local.bin"));
    {
        QFile file(local);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        // A one-MiB block is refilled from a generator seeded with 42 for each megabyte, so every
        // run of the program writes the same file.
        QByteArray block(1 << 20, Qt::Uninitialized);
        QRandomGenerator generator(42);
        for (int i = 0; i < megabytes; ++i) {
            // block.size() / 4 = 262,144 32-bit words, which fills the whole block.
            generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block);
        }
    }

    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(YZ_PYFTPD_SCRIPT), QStringLiteral("--root"), root, QStringLiteral("--user"),
                  User, QStringLiteral("--password"), Password});
    quint16 port = 0;
    static const QRegularExpression listening(QStringLiteral("PORT (\\d+)"));
    QByteArray output;
    // Output is collected until a "PORT n" match appears, since the line may arrive in pieces.
    // Each wait gives up after 20 s without new output.
    while (port == 0 && server.waitForReadyRead(20000)) {
        output += server.readAllStandardOutput();
        if (const auto match = listening.match(QString::fromUtf8(output)); match.hasMatch())
            port = match.captured(1).toUShort();
    }
    // A port of 0 means the server printed no matching line before it stopped or went quiet.
    if (port == 0) {
        std::fprintf(stderr, "pyftpdlib did not start: %s\n", server.readAllStandardError().constData());
        return 1;
    }
    const QString base = QStringLiteral("ftp://127.0.0.1:%1/").arg(port);
    // Given to curl's -P, so its active-mode data listener uses the loopback address.
    const QString activeOption = QStringLiteral("127.0.0.1");

    yz::transfer::FtpEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = port;
    endpoint.user = User;
    endpoint.password = Password;
    // Matches the mode curl is given below, so both clients transfer the same way.
    endpoint.passive = passive;

    std::vector<double> oursUp, oursDown, curlUp, curlDown;
    bool correct = true;
    for (int run = 0; run < Runs; ++run) {
        // Alternate who goes first, so neither always meets a warm cache.
        const bool oursFirst = run % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            // Run 0 goes ours then curl, run 1 curl then ours, and so on.
            const bool ours = (turn == 0) == oursFirst;
            // Separate names keep each client's upload in its own file under the server root.
            const QString name = ours ? QStringLiteral("ours.bin") : QStringLiteral("curl.bin");
            const QString back = dir.filePath(QStringLiteral("back-") + name);
            // Removing the old copy first means a failed download cannot leave the previous run's
            // file to pass the comparison.
            QFile::remove(back);
            if (ours) {
                oursUp.push_back(timed([&] {
                    // A fresh client for each transfer, so both timings include connecting and
                    // login, as curl's do.
                    yz::transfer::FtpClient client(endpoint);
                    return client.connect() && client.upload(local, client.serverDirectory() + name);
                }));
                oursDown.push_back(timed([&] {
                    yz::transfer::FtpClient client(endpoint);
                    return client.connect() && client.download(client.serverDirectory() + name, back);
                }));
            } else {
                QStringList mode;
                if (!passive)
                    mode << QStringLiteral("-P") << activeOption;
                curlUp.push_back(timed([&] {
                    // -T uploads the local file to the given URL.
                    return curlCommand(mode + QStringList{QStringLiteral("-T"), local, base + name});
                }));
                curlDown.push_back(timed([&] {
                    return curlCommand(mode + QStringList{base + name, QStringLiteral("-o"), back});
                }));
            }
            // Checks both the file the server stored under root and the copy that came back. Once
            // correct is false, the && skips every later comparison.
            correct = correct && sameFile(local, dir.filePath(QStringLiteral("root/") + name)) &&
                      sameFile(local, back);
        }
    }
    // Asks the server to stop and waits up to five seconds for it.
    server.terminate();
    server.waitForFinished(5000);

    // A failed run adds -1, which sorts lowest and can pull a median down; the correct flag and
    // the printed note report it.
    const double ou = median(oursUp), od = median(oursDown), cu = median(curlUp), cd = median(curlDown);
    std::printf("%d MB, %s mode, median of %d, pyftpdlib on 127.0.0.1%s\n", megabytes,
                passive ? "passive" : "active", Runs,
                correct ? "" : " (A TRANSFER FAILED OR CAME BACK DIFFERENT)");
    // A ratio above 1 means FtpClient took longer than curl.
    std::printf("upload:   FtpClient %.3f s, curl %.3f s, ratio %.2f\n", ou, cu, cu > 0 ? ou / cu : 0.0);
    std::printf("download: FtpClient %.3f s, curl %.3f s, ratio %.2f\n", od, cd, cd > 0 ? od / cd : 0.0);
    // The exit code reflects only whether every transfer arrived intact, not the timings.
    return correct ? 0 : 1;
}
