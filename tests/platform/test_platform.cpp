#include "platform/atomic_file.h"
#include "platform/connectivity.h"
#include "platform/data_dir.h"
#include "platform/file_attributes.h"
#include "platform/gbk_text.h"
#include "platform/number_text.h"
#include "platform/prompter.h"
#include "platform/scripted_prompter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <unistd.h>

using namespace yz;

class TestPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dataDirPaths() {
        const DataDir dir(QStringLiteral("/run/dir/"));
        QCOMPARE(dir.root(), QStringLiteral("/run/dir/砚舟"));
        QCOMPARE(dir.books(), QStringLiteral("/run/dir/砚舟/书籍"));
        QCOMPARE(dir.tallyFile(), QStringLiteral("/run/dir/砚舟/字配.ini"));
        QCOMPARE(DataDir::join(dir.books(), QString()), QStringLiteral("/run/dir/砚舟/书籍/"));
    }

    void pathEndingInSeparatorNeverExists() {
        QTemporaryDir tmp;
        QVERIFY(DataDir::exists(tmp.path()));
        QVERIFY(!DataDir::exists(tmp.path() + QLatin1Char('/')));
        QVERIFY(!DataDir::exists(QString()));
        QVERIFY(!DataDir::exists(tmp.filePath(QStringLiteral("missing"))));
    }

    void atomicWriteReplacesWholeFileAndReportsFailure() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.txt"));
        QVERIFY(AtomicFile::write(path, "first version, longer"));
        QVERIFY(AtomicFile::write(path, "second"));
        QByteArray bytes;
        QVERIFY(AtomicFile::read(path, &bytes));
        QCOMPARE(bytes, QByteArray("second"));

        QString error;
        QVERIFY(!AtomicFile::write(tmp.filePath(QStringLiteral("no/such/folder/a.txt")), "x", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!AtomicFile::write(tmp.path(), "x", &error)); // a folder is not a file

        // No temporary files are left behind in the folder.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")});
    }

    void atomicWriteRefusesReadOnlyFolder() {
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders; test_platform_as_user runs this as an ordinary user");
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.txt"));
        QVERIFY(AtomicFile::write(path, "old"));
        QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!AtomicFile::write(path, "new"));
        QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QByteArray bytes;
        QVERIFY(AtomicFile::read(path, &bytes));
        QCOMPARE(bytes, QByteArray("old"));
    }

    void createEmptyNeverEmptiesExistingFile() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("t.ini"));
        QVERIFY(AtomicFile::createEmptyIfMissing(path));
        QCOMPARE(QFileInfo(path).size(), 0);
        QVERIFY(AtomicFile::write(path, "1234"));
        QVERIFY(AtomicFile::createEmptyIfMissing(path));
        QCOMPARE(QFileInfo(path).size(), 4);
        QVERIFY(!AtomicFile::createEmptyIfMissing(tmp.path()));
    }

    void gbkRoundTripAndStrictForm() {
        const QString text = QStringLiteral("你好，世界 abc 第1章……");
        QCOMPARE(GbkText::encode(QStringLiteral("你好")), QByteArray("\xC4\xE3\xBA\xC3"));
        QCOMPARE(GbkText::encode(QStringLiteral("……")), QByteArray("\xA1\xAD\xA1\xAD"));
        QCOMPARE(GbkText::decode(GbkText::encode(text)), text);
        // An emoji is not GBK: GB18030 keeps it, the strict form has one '?'.
        const QString emoji = QStringLiteral("a\U0001F600b");
        QCOMPARE(GbkText::decode(GbkText::encode(emoji)), emoji);
        QCOMPARE(GbkText::encodeStrictGbk(emoji), QByteArray("a?b"));
        QCOMPARE(GbkText::encodeStrictGbk(text), GbkText::encode(text));
    }

    void readWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "1234" << qint64(1234);
        QTest::newRow("blanks and sign") << "  -42abc" << qint64(-42);
        QTest::newRow("plus") << "+7" << qint64(7);
        QTest::newRow("full-width") << QStringLiteral("１０００") << qint64(1000);
        QTest::newRow("ideographic space") << QStringLiteral("\u3000１２") << qint64(12);
        QTest::newRow("letters") << "abc" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("decimal stops") << "8.5" << qint64(8);
        QTest::newRow("wan") << QStringLiteral("21万") << qint64(21);
        QTest::newRow("saturates") << "99999999999999999999999" << std::numeric_limits<qint64>::max();
        QTest::newRow("sign alone") << "-" << qint64(0);
    }
    void readWhole() {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QCOMPARE(NumberText::readWhole(text), value);
    }

    void readReal_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal") << "150.7" << 150.7;
        QTest::newRow("full-width") << QStringLiteral("８．５") << 8.5;
        QTest::newRow("exponent") << "1e3x" << 1000.0;
        QTest::newRow("dangling exponent") << "2e" << 2.0;
        QTest::newRow("no hex") << "0x10" << 0.0;
        QTest::newRow("no inf") << "inf" << 0.0;
        QTest::newRow("leading dot") << ".5" << 0.5;
        QTest::newRow("text") << QStringLiteral("五") << 0.0;
        QTest::newRow("plus") << "+2.5e2" << 250.0;
        QTest::newRow("trailing dot") << "5." << 5.0;
        QTest::newRow("too large") << "-12e400" << -std::numeric_limits<double>::infinity();
        QTest::newRow("too small") << "123e-500" << 0.0;
        QTest::newRow("too small, leading zeros") << "0.0001e-320" << 0.0;
    }
    void readReal() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(NumberText::readReal(text), value);
    }

    void writeNumbers() {
        QCOMPARE(NumberText::writeWhole(-1234), QStringLiteral("-1234"));
        QCOMPARE(NumberText::writeReal(86.415), QStringLiteral("86.415"));
        QCOMPARE(NumberText::writeReal(0.1 + 0.2), QStringLiteral("0.3"));
        QCOMPARE(NumberText::writeReal(1e20), QStringLiteral("1e+20"));
    }

    void posixAttributes() {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkdir(QStringLiteral(".hidden"));
        AtomicFile::write(tmp.filePath(QStringLiteral("f.ewd")), "");
        const FileAttributes hidden = FileAttributes::of(tmp.filePath(QStringLiteral(".hidden")));
        QVERIFY(hidden.directory && hidden.hidden && !hidden.archive && !hidden.system);
        const FileAttributes file = FileAttributes::of(tmp.filePath(QStringLiteral("f.ewd")));
        QVERIFY(!file.directory && !file.hidden && file.archive && !file.readOnly);
        QFile::setPermissions(tmp.filePath(QStringLiteral("f.ewd")), QFile::ReadOwner);
        QVERIFY(FileAttributes::of(tmp.filePath(QStringLiteral("f.ewd"))).readOnly);
    }

    void scriptedPrompterAnswersAndRecords() {
        ScriptedPrompter prompter;
        prompter.queueAnswer(Answer::No);
        QCOMPARE(prompter.ask(QStringLiteral("问？"), QStringLiteral("询问"), MessageButtons::YesNoCancel),
                 Answer::No);
        QCOMPARE(prompter.ask(QStringLiteral("再问？"), QStringLiteral("询问"), MessageButtons::YesNoCancel),
                 Answer::Cancel); // nothing queued: cancel
        prompter.inform(QStringLiteral("好"));
        QCOMPARE(prompter.messageTexts(),
                 (QStringList{QStringLiteral("问？"), QStringLiteral("再问？"), QStringLiteral("好")}));
        QCOMPARE(prompter.shown().last().message.caption, QStringLiteral("信息："));
        QVERIFY(!prompter.input({}).has_value());
    }

    void fileFilterConversion() {
        QCOMPARE(qtFileFilter(QStringLiteral("砚舟(*.ewd)|*.ewd|OST文件|*.ost")),
                 QStringLiteral("砚舟(*.ewd) (*.ewd);;OST文件 (*.ost)"));
        QCOMPARE(qtFileFilter(QStringLiteral("BMP文件|*.bmp")), QStringLiteral("BMP文件 (*.bmp)"));
    }

    void connectivityAnswersQuicklyWithoutNetwork() {
        // Only a loopback address is probed here; nothing leaves the machine.
        NetworkConnectivity check(QStringLiteral("http://127.0.0.1:9/"), 2000);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!check.isOnline());
        QVERIFY(timer.elapsed() < 5000);
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
