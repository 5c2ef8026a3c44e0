// Where the program keeps its data: beside itself when it may write there,
// else in the user's data location, or where --data says; and the options
// it understands.
#include "app/command_line.h"
#include "platform/chinese_locale.h"
#include "platform/run_directory.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using yz::RunDirectory;
using yz::app::CommandLine;

class TestDataLocation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void options_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<bool>("verbose");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("fails");
        QTest::newRow("none") << QStringList{} << QString() << false << QString() << false;
        QTest::newRow("data") << QStringList{"--data", "/tmp/书"} << "/tmp/书" << false << QString() << false;
        QTest::newRow("data=") << QStringList{"--data=/tmp/x"} << "/tmp/x" << false << QString() << false;
        QTest::newRow("verbose") << QStringList{"--verbose"} << QString() << true << QString() << false;
        QTest::newRow("both") << QStringList{"--verbose", "--data", "d"} << "d" << true << QString() << false;
        QTest::newRow("data without folder")
            << QStringList{"--data"} << QString() << false << QString() << true;
        QTest::newRow("empty data=") << QStringList{"--data="} << QString() << false << QString() << true;
        QTest::newRow("unknown") << QStringList{"--delete-everything"} << QString() << false << QString()
                                 << true;
        QTest::newRow("a file name") << QStringList{"第1章.ewd"} << QString() << false << "第1章.ewd"
                                     << false;
        // A file manager's %F may hand over several; the first is opened.
        QTest::newRow("several files, options between")
            << QStringList{"/书/第1章.ewd", "--data", "d", "/书/第2章.ewd"} << "d" << false << "/书/第1章.ewd"
            << false;
        // The folder after --data is never taken for the document.
        QTest::newRow("file after the folder")
            << QStringList{"--data", "x.ewd", "y.ewd"} << "x.ewd" << false << "y.ewd" << false;
        QTest::newRow("a name beginning with - after --")
            << QStringList{"--", "-草稿.ewd"} << QString() << false << "-草稿.ewd" << false;
        QTest::newRow("- alone is no file") << QStringList{"-"} << QString() << false << QString() << true;
        // Qt takes its own options from the command line; they are no mistake.
        QTest::newRow("Qt's own options")
            << QStringList{"-style", "fusion", "--platform", "offscreen", "-reverse", "-stylesheet=a.qss",
                           "b.ewd"}
            << QString() << false << "b.ewd" << false;
        QTest::newRow("--export without its book")
            << QStringList{"--export"} << QString() << false << QString() << true;
        QTest::newRow("--export followed by an option")
            << QStringList{"--export", "--out", "x.txt"} << QString() << false << QString() << true;
        QTest::newRow("--author without --export")
            << QStringList{"--author", "青衫"} << QString() << false << QString() << true;
    }
    void options() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, dataDir);
        QFETCH(bool, verbose);
        QFETCH(QString, file);
        QFETCH(bool, fails);
        arguments.prepend(QStringLiteral("yanzhou"));
        const CommandLine line = CommandLine::parse(arguments);
        QCOMPARE(!line.error.isEmpty(), fails);
        if (!fails) {
            QCOMPARE(line.dataDir, dataDir);
            QCOMPARE(line.verbose, verbose);
            QCOMPARE(line.documentFile, file);
            QVERIFY(!line.help && !line.version);
        }
    }

    void helpAndVersionAreUnderstood() {
        const CommandLine help = CommandLine::parse({"yanzhou", "--help"});
        QVERIFY(help.help && help.error.isEmpty());
        QVERIFY(CommandLine::parse({"yanzhou", "-h"}).help);
        const CommandLine version = CommandLine::parse({"yanzhou", "--version", "a.ewd"});
        QVERIFY(version.version && version.error.isEmpty());
        // Every option the parser takes is in the help text.
        for (const char* option : {"--data", "--verbose", "--help", "--version", ".ewd", "--export",
                                   "--format", "--out", "--author"})
            QVERIFY2(CommandLine::helpText().contains(QLatin1String(option)), option);
        QCOMPARE(CommandLine::versionText(QStringLiteral("1.0")), QStringLiteral("砚舟 1.0\n"));
    }

    void portableWhenWritable() {
        QTemporaryDir program;
        QCOMPARE(RunDirectory::choose(program.path(), QString()), program.path());
        QDir(program.path()).mkdir(QStringLiteral("砚舟"));
        QCOMPARE(RunDirectory::choose(program.path(), QString()), program.path());
    }

    // An installed program's folder is not the author's to write in.
    void userLocationWhenNotWritable() {
        if (geteuid() == 0)
            QSKIP("root writes everywhere; test_data_location_as_user runs this as an ordinary user");
        QTemporaryDir program;
        QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner);
        const QString chosen = RunDirectory::choose(program.path(), QString());
        QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(chosen, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QVERIFY(QFileInfo(chosen).isDir());
    }

    // Installed (beside share/metainfo), the data goes to the user even when
    // the program's folder could be written, as it can for root.
    void installedProgramNeverWritesBesideItself() {
        QTemporaryDir prefix;
        QDir(prefix.path()).mkpath(QStringLiteral("bin"));
        QDir(prefix.path()).mkpath(QStringLiteral("share/metainfo"));
        QFile marker(prefix.filePath(QStringLiteral("share/metainfo/cn.yanzhou.Yanzhou.metainfo.xml")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        const QString bin = prefix.filePath(QStringLiteral("bin"));
        QCOMPARE(RunDirectory::choose(bin, QString()),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QVERIFY(!QFileInfo::exists(bin + QStringLiteral("/砚舟")));
    }

    void requestedFolderWinsAndIsMade() {
        QTemporaryDir program;
        QTemporaryDir elsewhere;
        const QString wanted = elsewhere.filePath(QStringLiteral("新书/数据"));
        QCOMPARE(RunDirectory::choose(program.path(), wanted), wanted);
        QVERIFY(QFileInfo(wanted).isDir());
        QString error;
        QVERIFY(RunDirectory::choose(program.path(), QStringLiteral("/proc/不行"), &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    // Chinese dates and numbers whatever the session says, and the session's
    // environment unchanged for the programs started from here.
    void chineseWhateverTheSessionSays() {
        yz::ChineseLocale chinese;
        chinese.install();
        QCOMPARE(QLocale::system().name(), QStringLiteral("zh_CN"));
        QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
        QVERIFY(QLocale::system()
                    .toString(QDate(2026, 12, 13), QLocale::LongFormat)
                    .contains(QStringLiteral("年")));
        QCOMPARE(qgetenv("LC_ALL"), QByteArray("en_US.UTF-8"));
        QVERIFY(!qEnvironmentVariableIsSet("LANGUAGE"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("打开(&O)"));
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
                 QStringLiteral("文件夹"));
    }

    // Qt's own settings (the file dialog's history) land in the data folder.
    void qtSettingsStayInTheDataFolder() {
        QTemporaryDir data;
        yz::ChineseLocale::keepSettingsIn(data.path());
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
        QVERIFY2(qt.fileName().startsWith(data.path()), qPrintable(qt.fileName()));
    }
};

// As main() does: the system locale is settled before the application
// object, here under an English session.
int main(int argc, char* argv[]) {
    qputenv("LC_ALL", "en_US.UTF-8");
    qunsetenv("LANGUAGE");
    yz::ChineseLocale::useChineseSystemLocale();
    QCoreApplication app(argc, argv);
    TestDataLocation test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_data_location.moc"
