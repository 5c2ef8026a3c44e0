// 砚舟 started in an empty run directory writes the server program into its
// data folder, ready to run; and that very file serves.

#include "../shell/app_fixture.h"
#include "embedded_program.h"
#include "ftpd_process.h"
#include "platform/data_dir.h"
#include "program_generation.h"

#include "platform/atomic_file.h"
#include "transfer/transfer_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace ftpd_test;
using yz::ftpd::EmbeddedProgram;

namespace {
// A build from before generations were marked: its greeting as Qt keeps it.
QByteArray legacyBuild() {
    // The greeting is kept as the UTF-16 bytes QString holds internally, two bytes per character,
    // between filler text; the data rows below expect install to treat this as an older build of
    // ours, not as a foreign program.
    const QString greeting = QStringLiteral("FTP本地服务器已就绪");
    return "\x7f"
           "ELF old build " +
           QByteArray(reinterpret_cast<const char*>(greeting.utf16()), greeting.size() * 2) + " rest";
}
// The names of an ELF64 program's sections; empty for anything else.
QStringList elfSectionNames(const QByteArray& program) {
    // Reads an unsigned little-endian field of `size` bytes at offset `at`, from the highest byte
    // down; for example the bytes 0x40 0x00 give 64. A field reaching past the end reads as 0
    // rather than failing.
    const auto number = [&](quint64 at, int size) -> quint64 {
        if (at + size > quint64(program.size()))
            return 0;
        quint64 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | quint8(program.at(qsizetype(at) + i));
        return value;
    };
    // Bytes 4 and 5 of an ELF identification are the class (2 for 64-bit) and the data encoding (1
    // for little-endian), and 64 bytes is the size of an ELF64 header, so every field read below
    // lies inside it.
    if (!program.startsWith("\x7f"
                            "ELF") ||
        program.size() < 64 || program.at(4) != 2 || program.at(5) != 1) // 64 bits, little-endian
        return {};
    // ELF64 header fields: the section header table's offset at 0x28, the size of one section
    // header at 0x3a and the number of headers at 0x3c.
    const quint64 table = number(0x28, 8), entry = number(0x3a, 2), count = number(0x3c, 2);
    // The index at 0x3e picks the section that holds the names, and that section's file offset
    // sits 0x18 into its header; for example, a table at 0x1000 with 64-byte headers and index 30
    // gives the header at 0x1780, so the offset is read at 0x1798.
    const quint64 names = number(table + entry * number(0x3e, 2) + 0x18, 8);
    QStringList found;
    for (quint64 k = 0; k < count; ++k) {
        // Each header's first four bytes give its name's offset inside the names section.
        const qsizetype name = qsizetype(names + number(table + k * entry, 4));
        // One unreadable name abandons the whole list, so the stripped-program test then fails on
        // its `.text` check rather than passing on names it never saw.
        if (name >= program.size())
            return {};
        // Reads up to the terminating NUL; QByteArray keeps a NUL after its last byte, so even a
        // name at the very end stops there.
        found << QString::fromLatin1(program.constData() + name);
    }
    return found;
}

// The mark prefix is a string literal joined at compile time, followed by the generation in
// decimal and further filler.
QByteArray markedBuild(int generation) {
    return "\x7f"
           "ELF " YZ_FTPD_MARK_PREFIX +
           QByteArray::number(generation) + "; other bytes";
}
} // namespace

class TestFtpdStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The fixture alone must have started the application, because the program is already in the
    // data folder when this test first looks for it.
    void startUpWritesARunnableServer() {
        AppFixture fixture;
        const yz::DataDir dir(fixture.run.path());
        const QString program = dir.ftpServerProgram();
        QVERIFY(program.endsWith(QStringLiteral("砚舟/FTP本地服务器.exe")));
        const QFileInfo info(program);
        QVERIFY(info.isFile());
        QVERIFY(info.permissions() & QFileDevice::ExeOwner);
        // Compared with the program file the build produced, byte for byte.
        QFile written(program), built(QStringLiteral(YZ_EMBEDDED_PROGRAM));
        QVERIFY(written.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll() == built.readAll());
        // Hidden files are counted too, so exactly one entry whose name contains "FTP" means no
        // second or temporary copy was left beside the program.
        QCOMPARE(QDir(dir.root()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("FTP")).size(),
                 1);

        const QString config = fixture.file(QStringLiteral("server.ini"));
        // The file that was written is the one launched; a zero port fails the test and prints the
        // server's log.
        QVERIFY(writeConfig(program, config, fixture.run.path()));
        ServerProcess server(program, config);
        QVERIFY2(server.port(), qPrintable(server.log()));
        QTcpSocket client;
        client.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        // A listening server greets each new client with a 220 reply; the wait is up to ten
        // seconds.
        QVERIFY(client.waitForReadyRead(10000));
        QVERIFY(client.readAll().startsWith("220 "));
    }

    // Start-up brings an older build of ours in the data folder up to date.
    void startUpUpdatesAnOlderBuildOfOurs() {
        AppFixture fixture;
        const QString program = yz::DataDir(fixture.run.path()).ftpServerProgram();
        // The fixture's application has already finished its start-up, so a fresh application is
        // built with the same services and started; only that second start-up meets the old build.
        QVERIFY(yz::AtomicFile::write(program, legacyBuild()));
        fixture.app.reset();
        fixture.app = std::make_unique<yz::app::Application>(
            fixture.run.path(), yz::app::AppServices{&fixture.prompter, &fixture.launcher, &fixture.clock,
                                                     &fixture.connectivity});
        fixture.app->start();
        QFile written(program);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), EmbeddedProgram::bytes());
        QVERIFY(QFileInfo(program).permissions() & QFileDevice::ExeOwner);
    }

    // Each row gives what lies at the program path beforehand (empty meaning no file), what the
    // running check answers, and the result install should report.
    void onlyOurOlderBuildsAreReplaced_data() {
        QTest::addColumn<QByteArray>("present");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("installed");
        using I = EmbeddedProgram::Installed;
        QTest::newRow("missing") << QByteArray() << false << int(I::Written);
        QTest::newRow("before generations") << legacyBuild() << false << int(I::Updated);
        QTest::newRow("older generation") << markedBuild(YZ_FTPD_GENERATION - 1) << false << int(I::Updated);
        QTest::newRow("older, but running") << markedBuild(YZ_FTPD_GENERATION - 1) << true << int(I::Running);
        QTest::newRow("this generation") << markedBuild(YZ_FTPD_GENERATION) << false << int(I::Kept);
        QTest::newRow("newer generation") << markedBuild(YZ_FTPD_GENERATION + 1) << false << int(I::Kept);
        QTest::newRow("someone else's program") << QByteArray("\x7f"
                                                              "ELF another server")
                                                << false << int(I::Foreign);
    }
    void onlyOurOlderBuildsAreReplaced() {
        QFETCH(QByteArray, present);
        QFETCH(bool, running);
        QFETCH(int, installed);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("FTP本地服务器.exe"));
        // An empty `present` means the file is not written at all, which is the "missing" row.
        if (!present.isEmpty())
            QVERIFY(yz::AtomicFile::write(program, present));
        QString asked;
        // The callback records the name it was asked about and answers with the row's `running`,
        // standing in for a real process check.
        const auto result = EmbeddedProgram::install(program, [&](const QString& name) {
            asked = name;
            return running;
        });
        QCOMPARE(int(result), installed);
        QFile file(program);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only Written and Updated put our bytes at the path; Running, Kept and Foreign must leave
        // the earlier bytes as they were.
        const bool replaced = installed == int(EmbeddedProgram::Installed::Written) ||
                              installed == int(EmbeddedProgram::Installed::Updated);
        QCOMPARE(file.readAll(), replaced ? EmbeddedProgram::bytes() : present);
        if (running)
            QCOMPARE(asked, QFileInfo(program).absoluteFilePath()); // that very file, not its name
    }

    // A server running from another data folder, under the same name, does
    // not hold this folder's program back from its update.
    void onlyThatVeryProgramFileCountsAsRunning() {
        // Two copies of /bin/sleep under the same file name in different folders; only `other` is
        // started, with a 30-second sleep so it outlives the checks.
        QTemporaryDir tmp;
        const QString mine = tmp.filePath(QStringLiteral("甲/FTP本地服务器.exe"));
        const QString other = tmp.filePath(QStringLiteral("乙/FTP本地服务器.exe"));
        for (const QString& path : {mine, other}) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), path));
        }
        QProcess running;
        running.start(other, {QStringLiteral("30")});
        QVERIFY(running.waitForStarted(5000));
        QVERIFY(yz::transfer::TransferCommands::isProgramFileRunning(other));
        QVERIFY(!yz::transfer::TransferCommands::isProgramFileRunning(mine));
        // A check by name alone also sees the running copy, which is why the path-based check is
        // the one that matters for updates.
        QVERIFY(yz::transfer::TransferCommands::isProgramRunning(QStringLiteral("FTP本地服务器.exe")));
        running.kill();
        // Waiting for the process to end before checking again, so the last check does not see a
        // process that is still exiting.
        running.waitForFinished(5000);
        QVERIFY(!yz::transfer::TransferCommands::isProgramFileRunning(other));
    }

    // The program as built carries its generation, and 砚舟 reads it.
    void theBuiltProgramNamesItsGeneration() {
        QCOMPARE(EmbeddedProgram::generationOf(EmbeddedProgram::bytes()), YZ_FTPD_GENERATION);
    }

    // The copy 砚舟 writes for the author is stripped: no symbol table and
    // no debug information, whatever the build type.
    void theCarriedProgramIsStripped() {
        const QStringList sections = elfSectionNames(EmbeddedProgram::bytes());
        // The `.text` check comes first and shows the list was actually read, because an empty
        // list would pass both negative checks.
        QVERIFY2(sections.contains(QStringLiteral(".text")), qPrintable(sections.join(u' ')));
        QVERIFY2(!sections.contains(QStringLiteral(".symtab")), qPrintable(sections.join(u' ')));
        // Matches `.debug_*`, compressed `.zdebug_*` and `.gnu_debug*` sections such as a debug
        // link.
        QVERIFY2(sections.filter(QRegularExpression(QStringLiteral("^\\.(z?debug|gnu_debug)"))).isEmpty(),
                 qPrintable(sections.join(u' ')));
    }
};

QTEST_MAIN(TestFtpdStartup)
#include "test_ftpd_startup.moc"
