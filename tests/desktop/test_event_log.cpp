// The program's log: lines with times, kept small by rotation, every
// message of the program routed into it, and no text of the author's.
#include "app_fixture.h"

#include "catalog/catalog_commands.h"
#include "catalog/catalog_controller.h"
#include "catalog/catalog_model.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "chapter/chapter_controller.h"
#include "platform/event_log.h"
#include "platform/log_categories.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Reads the whole file as UTF-8 and gives an empty string when it cannot be opened, so a missing
// log fails the checks that follow instead of stopping the test.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Each test builds its own log or fixture in a fresh temporary folder, so no test sees lines that
// another one wrote.
class TestEventLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesCarryTimeLevelAndCategory() {
        QTemporaryDir dir;
        yz::EventLog log(dir.filePath(QStringLiteral("日志")));
        // Two messages go in, but the pattern below matches only one whole line: it is anchored at
        // both ends and ends on a single line feed, so the debug message must have been left out.
        log.write(QtInfoMsg, QStringLiteral("yz.save"), QStringLiteral("章节文件已写入 /书/卷/第1章.ewd"));
        log.write(QtDebugMsg, QStringLiteral("yz.save"), QStringLiteral("只在 --verbose 时"));
        const QString text = readText(log.filePath());
        // Time to the millisecond, the level in Chinese in brackets, then the category, a colon
        // and the message unchanged, path included.
        static const QRegularExpression line(QStringLiteral(
            "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[信息\\] yz\\.save: 章节文件已写入 "
            "/书/卷/第1章\\.ewd\\n$"));
        QVERIFY2(line.match(text).hasMatch(), qPrintable(text));
    }

    // Past its size the file moves to .1, .1 to .2; the oldest goes.
    void rotationKeepsTheLogSmall() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("日志"));
        // 400 lines of a few dozen bytes each are several times what three files of 2000 bytes
        // hold, so the log has to rotate many times and drop its oldest files.
        yz::EventLog log(folder, 2000, 3);
        for (int i = 0; i < 400; ++i)
            log.write(QtInfoMsg, QStringLiteral("yz.save"), QStringLiteral("第%1行").arg(i));
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        // Sorted by name; exactly these three means the current file counts among the three and
        // nothing past .2 is kept.
        QCOMPARE(files, (QStringList{"运行日志.1.txt", "运行日志.2.txt", "运行日志.txt"}));
        qint64 total = 0;
        for (const QString& name : files) {
            const qint64 size = QFileInfo(QDir(folder).filePath(name)).size();
            // The 100 bytes of slack let a file run past its limit by the one line that tips it
            // over.
            QVERIFY(size <= 2000 + 100);
            total += size;
        }
        QVERIFY(total <= 3 * 2100);
        // The newest line is always in the current file, not in a rotated one.
        QVERIFY(readText(log.filePath()).contains(QStringLiteral("第399行")));
    }

    // Installed, the log receives the program's own messages: a chapter
    // written, a rename; the chapter's text never.
    void savesAndRenamesAreRecordedWithoutTheText() {
        AppFixture fx;
        yz::EventLog log(fx.app->dataDir().inData(QStringLiteral("日志")));
        // After install() the program's own messages reach this file, as the warning sent below
        // through lcSave shows.
        log.install();
        const QString chapter = fx.app->dataDir().books() + QStringLiteral("/书/卷/第1章.ewd");
        QDir().mkpath(QFileInfo(chapter).path());
        // An empty chapter file on disk, so the catalog rebuilt from disk lists it.
        QFile(chapter).open(QIODevice::WriteOnly);
        // The catalog window is made anew from disk when shown after a close.
        if (fx.app->catalog()->catalogWindow())
            fx.app->catalog()->catalogWindow()->close();
        // Polls until the controller no longer holds the closed window, so the command below
        // builds a new one.
        QTRY_VERIFY(!fx.app->catalog()->catalogWindow());
        fx.action(yz::app::Command::ShowCatalog)->trigger();
        yz::catalog::CatalogWindow* catalog = fx.app->catalog()->catalogWindow();
        QVERIFY(catalog);
        int item = -1;
        // Finds the catalog entry whose path is the new chapter; the last match wins, and -1 means
        // it was not listed.
        for (int k = 0; k < catalog->model().itemCount(); ++k)
            if (catalog->commands().pathOf(k) == chapter)
                item = k;
        QVERIFY(item >= 0);
        catalog->model().setCurrentItem(item);
        // Text that must never reach the log; it is checked for below.
        fx.editor()->insertText(2, QString(), QStringLiteral("secret words"));
        // An empty result counts as a failed save, the same as false.
        QVERIFY(fx.app->chapter()->saveChapterNow(nullptr).value_or(false));
        catalog->findChild<QLineEdit*>(QStringLiteral("名称编辑框"))->setText(QStringLiteral("第一章"));
        // Renaming through the name box and its confirm button, as an author would, so the rename
        // is logged under yz.catalog.
        QTest::mouseClick(catalog->findChild<QPushButton*>(QStringLiteral("确认修改按钮")), Qt::LeftButton);
        qCWarning(lcSave) << "测试";
        const QString text = readText(log.filePath());
        QVERIFY2(text.contains(QStringLiteral("章节文件已写入")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("第1章.ewd")));
        QVERIFY(text.contains(QStringLiteral("[警告] yz.save: 测试")));
        QVERIFY(text.contains(QStringLiteral("yz.catalog: 改名")));
        QVERIFY(text.contains(QStringLiteral("第一章.ewd")));
        // The file name and the rename are there, but none of the text typed into the chapter is.
        QVERIFY(!text.contains(QStringLiteral("secret")));
    }
};

QTEST_MAIN(TestEventLog)
#include "test_event_log.moc"
