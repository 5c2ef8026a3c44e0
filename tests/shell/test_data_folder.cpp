/*
 * Tests DataFolder::prepare, which builds the data folder under a run directory from whatever
 * state it finds there, and the help file writer. prepare creates the root, books and backups
 * folders and calls the writeServerProgram hook on every start. It calls downloadSkinPack only
 * when the skins folder is missing and the connectivity reports online. The help text is checked
 * byte by byte: CRLF line ends, a fixed line layout, and content that round-trips through strict
 * GBK.
 */
#include "app/data_folder.h"
#include "app/help_text.h"
#include "platform/atomic_file.h"
#include "platform/connectivity.h"
#include "platform/data_dir.h"
#include "platform/gbk_text.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace yz;
using yz::app::DataFolder;

class TestDataFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Offline, the skins folder stays missing and the download hook is not called.
    void fromEmptyRunDirectory() {
        QTemporaryDir run;
        const DataDir dir(run.path());
        FixedConnectivity offline(false);
        int downloads = 0;
        DataFolder::Hooks hooks;
        hooks.downloadSkinPack = [&] { ++downloads; };
        DataFolder::prepare(dir, offline, hooks);
        QVERIFY(QFileInfo(dir.root()).isDir());
        QVERIFY(QFileInfo(dir.books()).isDir());
        QVERIFY(QFileInfo(dir.backups()).isDir());
        QVERIFY(!QFileInfo::exists(dir.skins()));
        QCOMPARE(downloads, 0); // offline: skipped, tried again next start
    }

    // The partial state is a books folder that already holds a file plus a server program already
    // on disk. prepare must add the missing backups folder and keep keep.txt.
    void fromPartialStates() {
        QTemporaryDir run;
        const DataDir dir(run.path());
        QDir().mkpath(dir.books());
        AtomicFile::write(dir.inData(QStringLiteral("书籍/keep.txt")), "mine");
        AtomicFile::write(dir.ftpServerProgram(), "server");
        FixedConnectivity online(true);
        int serverWrites = 0, downloads = 0;
        DataFolder::Hooks hooks;
        hooks.writeServerProgram = [&] { ++serverWrites; };
        hooks.downloadSkinPack = [&] { ++downloads; };

        DataFolder::prepare(dir, online, hooks);
        QVERIFY(QFileInfo(dir.backups()).isDir());
        // The server step runs at every start: it writes a missing program
        // and brings an older build of ours up to date (its own test checks
        // that a present, current or foreign program is left untouched).
        QCOMPARE(serverWrites, 1);
        QCOMPARE(downloads, 1);    // skin folder missing and online
        QVERIFY(QFileInfo::exists(dir.inData(QStringLiteral("书籍/keep.txt"))));

        // On the second start the backups folder is rebuilt and the server hook runs again,
        // bringing its count to 2. Because skins now exists, the download count stays at 1 even
        // though the connectivity is still online.
        QDir(dir.backups()).removeRecursively();
        QFile::remove(dir.ftpServerProgram());
        QDir().mkpath(dir.skins());
        DataFolder::prepare(dir, online, hooks);
        QVERIFY(QFileInfo(dir.backups()).isDir());
        QCOMPARE(serverWrites, 2);
        QCOMPARE(downloads, 1); // the skin folder exists now
    }

    // When a plain file sits at the root path, neither call replaces it or creates folders beneath
    // it.
    void aFileWhereTheDataFolderBelongsIsLeftAlone() {
        QTemporaryDir run;
        const DataDir dir(run.path());
        AtomicFile::write(dir.root(), "not a folder");
        FixedConnectivity offline(false);
        DataFolder::prepare(dir, offline, {});
        DataFolder::writeHelpFileIfMissing(dir);
        QVERIFY(QFileInfo(dir.root()).isFile());
        QVERIFY(!QFileInfo::exists(dir.books()));
    }

    // Splitting on '\n' gives 44 pieces; the first 43 must end in '\r', and the text holds exactly
    // 43 CRs. So every line break is CRLF, none is a lone CR, and the last line has no break after
    // it.
    void helpFileLayout() {
        const QByteArray bytes = app::HelpText::bytes();
        QVERIFY(!bytes.endsWith("\r\n"));
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 44);
        for (int i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(lines.at(i).endsWith('\r'), qPrintable(QString::number(i + 1)));
        QCOMPARE(bytes.count('\r'), 43); // no lone CR inside a line
        const QStringList text = GbkText::decode(bytes).split(QStringLiteral("\r\n"));
        QVERIFY(text.at(0).endsWith(QStringLiteral("帮助文档——功能说明")));
        QVERIFY(text.at(1).isEmpty() && text.at(5).isEmpty() && text.at(6).isEmpty() &&
                text.at(34).isEmpty());
        QCOMPARE(text.at(7), QStringLiteral("功能介绍："));
        QCOMPARE(text.at(35), QStringLiteral("版本预告（下一版本：1.2）"));
        // Feature lines in order, numbered sub-lines under 云存 and 保存.
        const QStringList areas = {"基础", "插入", "文件", "格式",     "编辑", "对象",     "表格",
                                   "视图", "管理", "云存", "保存",     "我的", "字数统计", "加书",
                                   "加卷", "加章", "修改", "上下移动", "删除"};
        QStringList seen;
        for (int i = 8; i <= 33; ++i) {
            const QString line = text.at(i);
            if (line.startsWith(QStringLiteral("+ ")))
                seen << line.mid(2, line.indexOf(QStringLiteral("：")) - 2);
            else
                QVERIFY2(line.startsWith(QStringLiteral("       ")) &&
                             line.at(8) == QStringLiteral("、").at(0),
                         qPrintable(line));
        }
        QCOMPARE(seen, areas);
        for (int i = 36; i < 44; ++i)
            QVERIFY(text.at(i).startsWith(QStringLiteral("    %1、").arg(i - 35)));
        // Every character is GBK: the strict form loses nothing.
        QCOMPARE(GbkText::encodeStrictGbk(GbkText::decode(bytes)), bytes);
    }

    // The first call writes HelpText::bytes() into a folder that exists. Once the author has
    // edited the file, a second call keeps the edit.
    void helpFileWrittenOnlyWhenMissing() {
        QTemporaryDir run;
        const DataDir dir(run.path());
        QDir().mkpath(dir.root());
        DataFolder::writeHelpFileIfMissing(dir);
        QByteArray bytes;
        QVERIFY(AtomicFile::read(dir.helpFile(), &bytes));
        QCOMPARE(bytes, app::HelpText::bytes());
        AtomicFile::write(dir.helpFile(), "edited by the author");
        DataFolder::writeHelpFileIfMissing(dir);
        AtomicFile::read(dir.helpFile(), &bytes);
        QCOMPARE(bytes, QByteArray("edited by the author"));
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "test_data_folder.moc"
