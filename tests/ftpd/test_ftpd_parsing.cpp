/*
 * Unit tests for the server's parts that need no network: splitting a raw command line into verb
 * and argument or a fault, resolving a client path against a working folder, reading PORT and EPRT
 * addresses and checking them against the client, keeping paths inside an access folder even
 * through symlinks, parsing program options, and framing multi-line replies. Most tests come in
 * pairs, where a `_data` function builds a table of rows and the matching function fetches each
 * row, runs the parser and compares the result field by field. Faults are compared as enum values,
 * which is why both Fault enums are declared as metatypes.
 */
#include "access_folder.h"
#include "data_address.h"
#include "ftp_command.h"
#include "program_options.h"
#include "reply.h"
#include "virtual_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace yz::ftpd;
using Fault = FtpCommand::Fault;

Q_DECLARE_METATYPE(FtpCommand::Fault)
Q_DECLARE_METATYPE(VirtualPath::Fault)

class TestFtpdParsing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows show the parser's rules: the verb is upper-cased, only the single separating blank
    // is dropped, so "STOR  x " gives " x ", a trailing \r is removed, and telnet IAC sequences
    // before ABOR are stripped.
    void commandLines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("argument");
        QTest::newRow("plain") << QByteArray("retr a.txt\r") << Fault::None << QByteArray("RETR") << "a.txt";
        QTest::newRow("blanks kept") << QByteArray("STOR  x ") << Fault::None << QByteArray("STOR") << " x ";
        QTest::newRow("chinese") << QByteArray("MKD 书籍") << Fault::None << QByteArray("MKD") << "书籍";
        QTest::newRow("no argument") << QByteArray("PWD") << Fault::None << QByteArray("PWD") << "";
        QTest::newRow("telnet before ABOR") << QByteArray("\xFF\xF4\xFF\xF2"
                                                          "ABOR")
                                            << Fault::None << QByteArray("ABOR") << "";
        // A doubled 0xFF inside the argument is not removed as telnet; it counts as invalid UTF-8.
        QTest::newRow("doubled IAC") << QByteArray("STOR a\xFF\xFF") << Fault::BadUtf8 << QByteArray("STOR")
                                     << "";
        QTest::newRow("empty") << QByteArray("  \r") << Fault::Empty << QByteArray() << "";
        // The explicit length of 8 keeps the NUL and the "b" after it in the line.
        QTest::newRow("nul") << QByteArray("RETR a\0b", 8) << Fault::NulByte << QByteArray() << "";
        QTest::newRow("bad utf-8") << QByteArray("MKD \xC3\x28") << Fault::BadUtf8 << QByteArray("MKD") << "";
        // C0 AF is an overlong encoding of "/", and it is refused like any other invalid UTF-8.
        QTest::newRow("overlong utf-8")
            << QByteArray("MKD \xC0\xAF") << Fault::BadUtf8 << QByteArray("MKD") << "";
        // A verb must have three or four letters, so five letters or a digit inside the verb are
        // refused.
        QTest::newRow("long verb") << QByteArray("RETRX a") << Fault::BadVerb << QByteArray() << "";
        QTest::newRow("digits") << QByteArray("R3TR a") << Fault::BadVerb << QByteArray() << "";
    }
    void commandLines() {
        QFETCH(QByteArray, line);
        QFETCH(Fault, fault);
        const FtpCommand command = FtpCommand::parse(line);
        QCOMPARE(command.fault, fault);
        // Verb and argument are checked only on success; the expected values in the fault rows are
        // never read.
        if (fault == Fault::None) {
            QTEST(command.verb, "verb");
            QTEST(command.argument, "argument");
        }
    }

    void virtualPaths_data() {
        QTest::addColumn<QString>("cwd");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<VirtualPath::Fault>("fault");
        QTest::addColumn<QString>("path");
        using F = VirtualPath::Fault;
        QTest::newRow("relative") << "/a"
                                  << "b/c" << F::None << "/a/b/c";
        QTest::newRow("absolute") << "/a"
                                  << "/etc/passwd" << F::None << "/etc/passwd";
        // Traced: from /a/b, ".." gives /a, then c gives /a/c, "." changes nothing, then d gives
        // /a/c/d, and the trailing slash is dropped.
        QTest::newRow("dots inside") << "/a/b"
                                     << "../c/./d/" << F::None << "/a/c/d";
        QTest::newRow("back to root") << "/a"
                                      << ".." << F::None << "/";
        QTest::newRow("backslashes") << "/a"
                                     << "b\\c" << F::None << "/a/b/c";
        QTest::newRow("above root") << "/"
                                    << ".." << F::AboveRoot << "";
        QTest::newRow("above by backslash") << "/"
                                            << "..\\x" << F::AboveRoot << "";
        QTest::newRow("above from deep") << "/a/b"
                                         << "../../../x" << F::AboveRoot << "";
        // Each step is checked as it happens. From /a, the second ".." would leave the root, so
        // the result is refused even though the full path would end at /a.
        QTest::newRow("up and down again") << "/a"
                                           << "../../a" << F::AboveRoot << "";
        QTest::newRow("drive") << "/"
                               << "C:\\x" << F::DriveLetter << "";
        QTest::newRow("three dots") << "/"
                                    << "..." << F::BadName << "";
        QTest::newRow("control") << "/"
                                 << "a\nb" << F::BadName << "";
        QTest::newRow("empty") << "/"
                               << "" << F::Empty << "";
        // A colon counts as a drive letter only in second place; "ab:c" is an ordinary name.
        QTest::newRow("colon later is a name") << "/"
                                               << "ab:c" << F::None << "/ab:c";
    }
    void virtualPaths() {
        QFETCH(QString, cwd);
        QFETCH(QString, argument);
        QFETCH(VirtualPath::Fault, fault);
        const VirtualPath::Result result = VirtualPath::resolve(cwd, argument);
        QCOMPARE(result.fault, fault);
        // The path is compared on faults too, where the expected value is empty.
        QTEST(result.path, "path");
    }

    void dataAddresses_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<bool>("allowed"); // for a client at 127.0.0.1
        // PORT's last two numbers are the port's high and low bytes: 4,1 is 4*256+1 = 1025 and is
        // allowed, while 3,255 is 1023 and is refused as below 1024.
        QTest::newRow("port own") << "127,0,0,1,4,1" << false << true << true;
        QTest::newRow("port 1023") << "127,0,0,1,3,255" << false << true << false;
        QTest::newRow("port other host") << "10,0,0,1,4,1" << false << true << false;
        QTest::newRow("port byte too big") << "127,0,0,1,256,1" << false << false << false;
        QTest::newRow("port five parts") << "127,0,0,1,4" << false << false << false;
        QTest::newRow("port sign") << "127,0,0,1,+4,1" << false << false << false;
        QTest::newRow("eprt own") << "|1|127.0.0.1|5000|" << true << true << true;
        // The first character of an EPRT argument is taken as the delimiter, so "!" works as well
        // as "|".
        QTest::newRow("eprt other delimiter") << "!1!127.0.0.1!5000!" << true << true << true;
        QTest::newRow("eprt low port") << "|1|127.0.0.1|21|" << true << true << false;
        QTest::newRow("eprt v6 elsewhere") << "|2|::1|5000|" << true << true << false;
        QTest::newRow("eprt mapped") << "|2|::ffff:127.0.0.1|5000|" << true << true << true;
        QTest::newRow("eprt family mismatch") << "|1|::1|5000|" << true << false << false;
        QTest::newRow("eprt port too big") << "|1|127.0.0.1|65536|" << true << false << false;
        QTest::newRow("eprt name") << "|1|localhost|5000|" << true << false << false;
    }
    void dataAddresses() {
        QFETCH(QString, argument);
        QFETCH(bool, extended);
        QFETCH(bool, parses);
        const auto address = extended ? DataAddress::parseEprt(argument) : DataAddress::parsePort(argument);
        QCOMPARE(address.has_value(), parses);
        if (address)
            QTEST(address->allowedFor(QHostAddress(QStringLiteral("::ffff:127.0.0.1"))), "allowed");
    }

    // "share2" begins with the same letters as "share", so containment must compare whole path
    // components, not string prefixes.
    void siblingWithTheRootsNameIsOutside() {
        QTemporaryDir base;
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("share/in")));
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("share2")));
        const AccessFolder folder(base.filePath(QStringLiteral("share")));
        QVERIFY(folder.existsInside(QStringLiteral("/in")));
        QVERIFY(!folder.containsCanonical(base.filePath(QStringLiteral("share2"))));
        QVERIFY(!folder.containsCanonical(base.path()));
        // The link share/out points at share2, so it resolves outside the access folder and is
        // treated as neither existing nor creatable inside it.
        QVERIFY(
            QFile::link(base.filePath(QStringLiteral("share2")), base.filePath(QStringLiteral("share/out"))));
        QVERIFY(!folder.existsInside(QStringLiteral("/out")));
        QVERIFY(!folder.creatableInside(QStringLiteral("/out/new")));
        QVERIFY(folder.creatableInside(QStringLiteral("/in/new")));
        QVERIFY(!AccessFolder(base.filePath(QStringLiteral("missing"))).isValid());
    }

    void programOptions() {
        ProgramOptions o = ProgramOptions::parse(
            {"--serve", "--port", "2121", "--root", "/srv/书籍", "--config", "/tmp/a.ini"});
        QVERIFY(o.error.isEmpty());
        QVERIFY(o.serve);
        QCOMPARE(*o.port, 2121);
        QCOMPARE(o.root, QStringLiteral("/srv/书籍"));
        QCOMPARE(o.configFile, QStringLiteral("/tmp/a.ini"));
        o = ProgramOptions::parse({"--set-login", "author"});
        QVERIFY(o.setLogin);
        QCOMPARE(o.setLoginAccount, QStringLiteral("author"));
        // Refused, in order: a port above 65535, --port with no value, an unknown option, and
        // --serve combined with --set-login.
        for (const QStringList& bad : {QStringList{"--port", "70000"}, QStringList{"--port"},
                                       QStringList{"--bogus"}, QStringList{"--serve", "--set-login", "a"}})
            QVERIFY2(!ProgramOptions::parse(bad).error.isEmpty(), qPrintable(bad.join(u' ')));
    }

    void multiLineReplies() {
        QCOMPARE(Reply({220, QStringLiteral("欢迎")}).wire(), QByteArray("220 欢迎\r\n"));
        // A continuation line that begins like a final line must not end the reply early.
        QCOMPARE(Reply({211, QStringLiteral("a\n211 b\r\nc")}).wire(),
                 QByteArray("211-a\r\n 211 b\r\n211 c\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestFtpdParsing)
#include "test_ftpd_parsing.moc"
