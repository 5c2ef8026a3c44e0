/*
 * Drives the running application through AppFixture and checks it against the command table: the
 * first start in an empty run folder, the menu tree, shortcuts and check states, how each command
 * is wired, window places across starts, the about and help windows, and the shutdown steps. Most
 * tests build their own fixture. menuTree keeps one fixture in m_shared for all its rows, and
 * cleanupTestCase releases it. Dialogs that would block are replaced by runners that reject at
 * once, or answered by the fixture's scripted prompter, whose answers must be queued before the
 * action that asks.
 */
#include "app_fixture.h"
#include "focus/dark_room.h"
#include "focus/sitting_dialog.h"

#include "app/about_info.h"
#include "app/help_commands.h"
#include "app/help_text.h"
#include "app/links.h"
#include "app/window_places.h"
#include "catalog/catalog_controller.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "chapter/chapter_controller.h"
#include "editor/revision_facet.h"
#include "platform/atomic_file.h"
#include "royalty/royalty_window.h"
#include "royalty/royalty_window_host.h"
#include "transfer/transfer_commands.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace yz;
using app::Command;

namespace {

// The editor's own dialogs, closed at once; their titles are kept.
QStringList* closeEditorDialogs(AppFixture& f) {
    // The list lives on the heap because the runner lambda keeps using the pointer after this
    // function returns; the callers here take it into a unique_ptr. Each editor dialog returns
    // Rejected without being shown, and its title is appended in the order the dialogs came.
    auto* titles = new QStringList;
    f.editor()->setDialogRunner([titles](QDialog& dialog) {
        *titles << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    return titles;
}

// Returns null both when no child has that object name and when it exists but is hidden, so one
// QVERIFY covers both cases.
QWidget* shownChild(AppFixture& f, const char* name) {
    auto* widget = f.window()->findChild<QWidget*>(QString::fromUtf8(name));
    return widget && widget->isVisible() ? widget : nullptr;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> m_shared;
private Q_SLOTS:
    // Drops the fixture that menuTree built on its first row, once every test has run.
    void cleanupTestCase() { m_shared.reset(); }

    // A fresh fixture on an empty folder must create the books and backups folders and write the
    // help file byte for byte from HelpText. It must also open maximised with the free-edition
    // title, an unmodified document and every editor facet present.
    void startsFromEmptyRunDirectory() {
        AppFixture f;
        const DataDir& dir = f.app->dataDir();
        QVERIFY(QFileInfo(dir.books()).isDir());
        QVERIFY(QFileInfo(dir.backups()).isDir());
        QByteArray help;
        // A failed read stops the test here, before an empty array is compared with the help
        // bytes.
        QVERIFY(AtomicFile::read(dir.helpFile(), &help));
        QCOMPARE(help, app::HelpText::bytes());
        QCOMPARE(f.window()->windowTitle(), QStringLiteral("砚舟    免费版"));
        QVERIFY(f.window()->isVisible());
        QVERIFY(f.window()->windowState() & Qt::WindowMaximized);
        QCOMPARE(f.editor()->programName(), QStringLiteral("砚舟"));
        QCOMPARE(f.editor()->previewText(), QStringLiteral("我的预览文本Text"));
        QVERIFY(!f.editor()->isModified());
        QVERIFY(f.app->facets().page && f.app->facets().sheet && f.app->facets().objects &&
                f.app->facets().table && f.app->facets().revision);
        QCOMPARE(f.editor()->objectName(), QStringLiteral("办公组件1"));
    }

    // There is one row per menu or submenu, named by its slash-separated path with the mnemonic
    // marks as written, for example 管理(&W)/页面背景管理/背景颜色. Each "-" holds the place of a separator
    // between groups. 保存（&M） keeps its full-width brackets, because that is the menu's real text.
    void menuTree_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("entries");
        auto row = [](const char* menu, QStringList entries) {
            QTest::newRow(menu) << QString::fromUtf8(menu) << entries;
        };
        row("文件(&F)",
            {"新建(&N)", "打开(&O)...", "-", "保存(&S)", "另存为(&A)...", "-", "设置密码", "页面设置...",
             "打印设置", "打印", "打印预览", "-", "输出页面图像", "-", "退出(&X)"});
        row("编辑(&E)",
            {"撤消", "重做", "剪切", "复制", "粘贴", "查找文本", "替换文本", "-", "全选", "清除(&C)"});
        row("插入(&I)", {"时间和日期(&D)...", "插入页码", "图片...", "对象", "圆弧", "插入文本",
                         "插入特殊符号", "插入页眉页脚"});
        row("插入(&I)/对象",
            {"按钮", "圆", "方形印章", "五角形", "圆型印章...", "文本框", "水印...", "图表...", "OLE对象"});
        row("插入(&I)/插入页眉页脚", {"插入页眉", "插入页脚", "删除页眉", "删除页脚"});
        row("格式(&O)", {"减小字体", "字体...", "段落...", "背景图片..."});
        row("对象(&O)", {"底对齐", "等宽", "组合", "上移一层", "下移一层", "水平等距"});
        row("表格(&T)",
            {"是否为表格", "插入", "删除", "画表格线", "擦除表格线", "-", "可否横行合并", "可否纵向合并",
             "横行合并", "纵向合并", "-", "合并单元格", "拆分单元格", "-", "公式...", "排序..."});
        row("表格(&T)/插入", {"表格...", "-", "行(在上方)", "行(在下方)", "-", "列(在左侧)", "列(在右侧)"});
        row("表格(&T)/删除", {"当前行", "当前列", "-"});
        row("视图(&W)", {"视图格式", "修订状态", "打开修订对话框", "-", "专注模式", "小黑屋...", "打字机滚动",
                         "全屏显示", "-", "设定集", "标出设定名称", "大纲面板", "大纲视图..."});
        row("管理(&W)",
            {"稿费计算工具", "显示书籍目录", "一键复制内容", "直接插省略号", "页面背景管理", "更换底图皮肤",
             "-", "写作统计", "导出书籍...", "一键排版", "全书查找替换...", "敏感词检查", "-", "随机取名"});
        row("管理(&W)/页面背景管理", {"背景颜色", "置纸型"});
        row("管理(&W)/页面背景管理/背景颜色",
            {"白色", "黑色", "红色", "绿色", "蓝色", "青色", "灰色", "紫色"});
        row("管理(&W)/更换底图皮肤", {"加载底图包", "灰蓝色", "古言色", "浅黄色", "羊皮卷", "黑灰色"});
        row("云存(&T)",
            {"上传云备份", "下载云备份", "启动FTP配置", "本地FTP上传", "本地FTP下载", "云备份设置…"});
        row("保存（&M）", {"已自动保存", "定时保存", "结束定时", "手动保存", "-", "备份浏览"});
        row("我的(&H)", {"个人中心", "前往官网", "更新下载", "BUG联系作者", "加入QQ群", "功能说明帮助",
                         "打开数据文件夹", "-", "关于砚舟"});
    }
    void menuTree() {
        QFETCH(QString, menu);
        QFETCH(QStringList, entries);
        // The fixture is built on the first row and kept, so all eighteen rows share one
        // application start.
        if (!m_shared)
            m_shared = std::make_unique<AppFixture>();
        QCOMPARE(m_shared->window()->menu()->entries(menu), entries);
    }

    // First checks the eleven top menus in order. Then it builds a map from menu path to the keys
    // each action really carries and compares it with the expected map as a whole, so an extra
    // shortcut fails just as a missing one does.
    void topLevelOrderShortcutsAndStates() {
        AppFixture f;
        QStringList tops;
        for (QAction* a : f.window()->menuBar()->actions())
            tops << a->text();
        QCOMPARE(tops, (QStringList{"文件(&F)", "编辑(&E)", "插入(&I)", "格式(&O)", "对象(&O)", "表格(&T)",
                                    "视图(&W)", "管理(&W)", "云存(&T)", "保存（&M）", "我的(&H)"}));
        // Every shortcut of the menu, and only these; the first one of an
        // item is the one its menu shows.
        const QMap<QString, QString> shortcuts{{"文件(&F)/新建(&N)", "Ctrl+N"},
                                               {"文件(&F)/打开(&O)...", "Ctrl+O"},
                                               {"文件(&F)/保存(&S)", "Ctrl+S"},
                                               {"文件(&F)/另存为(&A)...", "Ctrl+Shift+S"},
                                               {"文件(&F)/打印", "Ctrl+P"},
                                               {"文件(&F)/退出(&X)", "Ctrl+Q"},
                                               {"编辑(&E)/撤消", "Ctrl+Z"},
                                               {"编辑(&E)/重做", "Ctrl+Y; Ctrl+Shift+Z"},
                                               {"编辑(&E)/剪切", "Ctrl+X"},
                                               {"编辑(&E)/复制", "Ctrl+C"},
                                               {"编辑(&E)/粘贴", "Ctrl+V"},
                                               {"编辑(&E)/查找文本", "Ctrl+F"},
                                               {"编辑(&E)/替换文本", "Ctrl+H"},
                                               {"编辑(&E)/全选", "Ctrl+A"},
                                               {"视图(&W)/专注模式", "F11"},
                                               {"视图(&W)/小黑屋...", "Ctrl+F11"},
                                               {"视图(&W)/全屏显示", "Ctrl+Shift+F11"},
                                               {"我的(&H)/功能说明帮助", "F1"}};
        QMap<QString, QString> actual;
        for (const app::CommandTable::Entry& entry : app::CommandTable::commands()) {
            // The keys are read from the live action rather than from entry.shortcuts, so keys
            // lost or added in the wiring are caught. listToString joins several keys with "; ",
            // which gives "Ctrl+Y; Ctrl+Shift+Z" for 重做.
            const QList<QKeySequence> keys = f.action(entry.id)->shortcuts();
            if (!keys.isEmpty())
                actual.insert(entry.path(), QKeySequence::listToString(keys));
        }
        QCOMPARE(actual, shortcuts);
        // 个人中心 and 已自动保存 start disabled. 修订状态 is checkable and must mirror the editor's revision
        // mode, which the loop below requires to be off at start.
        QVERIFY(!f.action(yz::app::Command::PersonalCentre)->isEnabled());
        QVERIFY(!f.action(yz::app::Command::AutoSaved)->isEnabled());
        QVERIFY(f.action(yz::app::Command::RevisionMode)->isCheckable());
        QCOMPARE(f.action(yz::app::Command::RevisionMode)->isChecked(),
                 f.editor()->revisionFacet()->isRevisionMode());
        for (app::Command id : {app::Command::TimedSaving, app::Command::StopTimedSaving,
                                app::Command::RevisionMode, app::Command::FullScreen})
            QVERIFY(!f.action(id)->isChecked());
    }

    // Every command has its item, at its place in the menu, with its text;
    // every one but the two inert items has a handler.
    void everyCommandIsWired() {
        AppFixture f;
        QSet<Command> seen;
        // seen rejects a command id listed twice. Each entry's action must carry the entry's exact
        // text and sit in the menu the entry names.
        for (const app::CommandTable::Entry& entry : app::CommandTable::commands()) {
            QVERIFY2(!seen.contains(entry.id), qPrintable(entry.path()));
            seen.insert(entry.id);
            QAction* item = f.action(entry.id);
            QCOMPARE(item->text(), entry.text);
            QVERIFY2(f.window()->menu()->menu(entry.menu)->actions().contains(item),
                     qPrintable(entry.path()));
            // An entry is inert exactly when no handler is registered for it; a handler on an
            // inert item fails just as a missing one does.
            QVERIFY2(f.window()->menu()->hasHandler(entry.id) != entry.inert, qPrintable(entry.path()));
        }
        // With no duplicates, a count of About + 1 means the table has as many distinct commands
        // as there are ids from zero up to About.
        QCOMPARE(seen.size(), int(Command::About) + 1);
    }

    // Each shortcut, pressed in the text, reaches its command. The text's
    // own clipboard keys are tested by what they do (test_editor_commands).
    void shortcutReachesItsCommand_data() {
        // There is one row per key sequence rather than per command, so 重做's second key is tested
        // too. Rows are named by key and path, for example "Ctrl+Y 编辑(&E)/重做". The command goes in
        // as an int and is cast back in the test.
        QTest::addColumn<int>("command");
        QTest::addColumn<QKeySequence>("keys");
        const QList<Command> ownKeys{Command::Cut, Command::Copy, Command::Paste, Command::SelectAll};
        for (const app::CommandTable::Entry& entry : app::CommandTable::commands()) {
            if (ownKeys.contains(entry.id))
                continue;
            for (const QKeySequence& keys : entry.shortcuts)
                QTest::newRow(qPrintable(keys.toString() + QLatin1Char(' ') + entry.path()))
                    << int(entry.id) << keys;
        }
    }
    void shortcutReachesItsCommand() {
        QFETCH(int, command);
        QFETCH(QKeySequence, keys);
        AppFixture f;
        // The find, replace and print dialogs are rejected at once, so the key press returns
        // instead of waiting.
        std::unique_ptr<QStringList> dialogs(closeEditorDialogs(f));
        // 小黑屋's goal dialog, cancelled.
        f.app->darkRoom()->setDialogRunner([](focus::SittingDialog&) { return int(QDialog::Rejected); });
        // The spy watches only the action the row names. Exactly one trigger means the key reached
        // that command and reached it once.
        QSignalSpy triggered(f.action(Command(command)), &QAction::triggered);
        QTest::keySequence(f.focusText(), keys);
        QCOMPARE(triggered.count(), 1);
    }

    // Ctrl+F, Ctrl+H and Ctrl+P open the editor's dialogs; Ctrl+Shift+S asks
    // where to write the copy; F1 shows the help.
    void keysOpenWhatTheirItemsOpen() {
        AppFixture f;
        std::unique_ptr<QStringList> dialogs(closeEditorDialogs(f));
        QWidget* text = f.focusText();
        QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_H, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_P, Qt::ControlModifier);
        // The titles come in the order the keys were pressed; Ctrl+P opens the dialog titled
        // 打印参数设置.
        QCOMPARE(*dialogs, (QStringList{"查找", "替换", "打印参数设置"}));
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("副本.ewd"));
        // The target path is queued before the key, so the file question Ctrl+Shift+S raises is
        // answered with it. The file existing afterwards shows the copy was written there.
        f.prompter.queueFile(copy);
        QTest::keyClick(f.focusText(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // constLast is the most recent question, the one Ctrl+Shift+S just raised.
        QCOMPARE(f.prompter.shown().constLast().file.title, QStringLiteral("另存为"));
        QVERIFY(QFileInfo(copy).isFile());
        QTest::keyClick(f.focusText(), Qt::Key_F1);
        QVERIFY(shownChild(f, "帮助窗口"));
    }

    // Ctrl+Shift+F11 fills the screen and brings the window back as it was,
    // maximised or not; the item's check mark follows.
    void fullScreenAndBack() {
        // Covers both starting states. From maximised, the second press brings back maximised.
        // From normal, after showNormal, two triggers end in normal and not maximised. So full
        // screen returns the state it left, not a fixed one.
        AppFixture f;
        QAction* item = f.action(Command::FullScreen);
        QVERIFY(f.window()->isMaximized());
        QTest::keyClick(f.focusText(), Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(f.window()->isFullScreen());
        QVERIFY(item->isChecked());
        QTest::keyClick(f.focusText(), Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!f.window()->isFullScreen());
        QVERIFY(f.window()->isMaximized());
        QVERIFY(!item->isChecked());
        f.window()->showNormal();
        item->trigger();
        QVERIFY(f.window()->isFullScreen());
        item->trigger();
        QVERIFY(!f.window()->isFullScreen() && !f.window()->isMaximized());
    }

    void aboutTellsTheBuildTheFolderAndTheLicences() {
        AppFixture f;
        // The about window is shown without waiting, so the test goes on while it stays open.
        f.action(Command::About)->trigger();
        QWidget* about = shownChild(f, "关于窗口");
        QVERIFY(about);
        f.action(Command::About)->trigger();
        // A second trigger reuses the open window instead of making another one.
        QCOMPARE(f.app->helpCommands()->aboutWindow(), about); // one at a time
        auto label = [about](const char* name) { return about->findChild<QLabel*>(QString::fromUtf8(name)); };
        // The version must start with digits, a dot and digits. The build date must be exactly
        // YYYY-MM-DD. The commit must be 7 to 40 lowercase hex digits, or 未知.
        QVERIFY(
            QRegularExpression(QStringLiteral("^\\d+\\.\\d+")).match(label("版本标签")->text()).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"))
                    .match(label("构建日期标签")->text())
                    .hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^([0-9a-f]{7,40}|未知)$"))
                    .match(label("提交标签")->text())
                    .hasMatch());
        QLabel* folder = label("数据文件夹标签");
        // The folder is shown as an absolute path with native separators, and can be selected with
        // the mouse so it can be copied.
        QCOMPARE(folder->text(), QDir::toNativeSeparators(QDir(f.app->dataDir().root()).absolutePath()));
        QVERIFY(folder->textInteractionFlags() & Qt::TextSelectableByMouse);
        const QString libraries = label("程序库标签")->text();
        // Each line is a regular expression, and ".*" accepts any version text between the library
        // name and its licence.
        for (const char* line : {"Qt .* — LGPL-3.0", "libcurl .* — curl 许可证", "libzip .* — BSD-3-Clause",
                                 "zlib .* — zlib 许可证", "libsodium .* — ISC"})
            QVERIFY2(QRegularExpression(QString::fromUtf8(line)).match(libraries).hasMatch(), line);
        // The Qt version listed must be the run-time one that qVersion reports.
        QVERIFY(libraries.contains(QString::fromLatin1(qVersion())));
    }

    // Every item of the menu, chosen once in menu order, comes back with its
    // questions answered: file dialogs with places in a folder of the test,
    // the rest with their "cancel" answer. Nothing waits for a window that
    // no one answers, and nothing leaves this machine.
    void everyItemRunsWithItsQuestionsAnswered() {
        // All dialog paths are answered here before the walk. The program starter records program
        // names instead of starting them; afterwards the only entry must be the FTP server
        // program.
        AppFixture f;
        std::unique_ptr<QStringList> dialogs(closeEditorDialogs(f));
        f.app->darkRoom()->setDialogRunner([](focus::SittingDialog&) { return int(QDialog::Rejected); });
        QStringList started;
        f.app->transfer()->setProgramStarter([&started](const QString& program) {
            started << program;
            return true;
        });
        // The skins come from a port of this machine where nothing listens.
        QString skins = QStringLiteral("[skins]\n");
        for (int k = 1; k <= 5; ++k)
            skins += QStringLiteral("url%1=http://127.0.0.1:9/%1.jpg\n").arg(k);
        QVERIFY(AtomicFile::write(f.app->dataDir().skinSources(), skins.toUtf8()));

        QTemporaryDir files;
        const QString opened = files.filePath(QStringLiteral("打开的.ewd"));
        const QString copy = files.filePath(QStringLiteral("另存的.ewd"));
        const QString image = files.filePath(QStringLiteral("页面.bmp"));
        const QString picture = files.filePath(QStringLiteral("底图.png"));
        {
            // A separate editor with its own quiet prompter writes the file 打开 will open, and an
            // 8×8 image serves as the background picture. The block ends so that editor is gone
            // before the walk.
            ScriptedPrompter quiet;
            editor::DocumentEditor writer(&quiet);
            writer.insertText(2, QString(), QStringLiteral("打开的文字"));
            QVERIFY(writer.saveToPath(opened));
            QImage tile(8, 8, QImage::Format_RGB32);
            tile.fill(Qt::darkCyan);
            QVERIFY(tile.save(picture));
        }
        // These answers are keyed by command. For any other id, answers.value returns an empty
        // std::function, which the if below skips.
        const QHash<Command, std::function<void()>> answers{
            {Command::Open, [&] { f.prompter.queueFile(opened); }},
            {Command::SaveAs, [&] { f.prompter.queueFile(copy); }},
            {Command::WritePageImage, [&] { f.prompter.queueFile(image); }},
            {Command::BackgroundPicture, [&] { f.prompter.queueFile(picture); }},
            {Command::InsertText, [&] { f.prompter.queueInput(QStringLiteral("走一遍")); }},
        };

        int triggered = 0;
        for (const app::CommandTable::Entry& entry : app::CommandTable::commands()) {
            // Inert items have no handler, and Quit would end the run, so both are skipped; Quit
            // is triggered last, on its own.
            if (entry.inert || entry.id == Command::Quit)
                continue;
            if (const auto answer = answers.value(entry.id))
                answer();
            f.action(entry.id)->trigger();
            ++triggered;
            // Every queued answer must be used by the item it was queued for. A leftover answer
            // would otherwise be given to a later item's question.
            QVERIFY2(f.prompter.pendingAnswers() == 0, qPrintable(entry.path()));
            // A window shown over the others without waiting (云备份设置) is
            // closed as the author would.
            while (QWidget* modal = QApplication::activeModalWidget())
                QVERIFY2(modal->close(), qPrintable(entry.path()));
        }
        // The count is three less than the table: the two inert items and Quit.
        QCOMPARE(triggered, int(app::CommandTable::commands().size()) - 3);
        // 另存为 ran after 打开 in menu order and wrote only a copy, so the chapter still names the
        // opened file.
        QCOMPARE(f.app->chapter()->documentFile(), opened); // the text goes on into the file opened
        QVERIFY(QFileInfo(copy).isFile());
        QVERIFY(QFileInfo(image).isFile());
        QCOMPARE(started, QStringList{f.app->dataDir().ftpServerProgram()});
        QVERIFY(dialogs->contains(QStringLiteral("查找")));
        QVERIFY(shownChild(f, "关于窗口"));

        QSignalSpy finished(f.app.get(), &app::Application::finished);
        // Quit asks about unsaved changes only when the document is modified. Answering No
        // discards the walk's edits, and finished must still fire exactly once.
        if (f.editor()->isModified())
            f.prompter.queueAnswer(Answer::No); // the changes of the walk are not kept
        f.action(Command::Quit)->trigger();
        QCOMPARE(finished.count(), 1);
    }

    // Size, place and maximised come back at the next start; a place no
    // screen shows any more comes back on the screen.
    void windowPlacesComeBackAtTheNextStart() {
        // Four starts share one run folder and one set of fake services. Each Application is
        // closed and destroyed in its own scope before the next one reads the same folder.
        QTemporaryDir run;
        ScriptedPrompter prompter;
        RecordingLauncher launcher;
        FixedClock clock{QDateTime(QDate(2019, 5, 1), QTime(21, 30, 0))};
        FixedConnectivity offline{false};
        const app::AppServices services{&prompter, &launcher, &clock, &offline};
        const QRect screen = app::WindowPlaces::screens().constFirst();
        // The normal geometry sits 40 by 30 in from the first screen's corner at 500×400, small
        // enough to lie wholly on that screen.
        const QRect normal(screen.left() + 40, screen.top() + 30, 500, 400);
        QRect catalogPlace;
        {
            app::Application first(run.path(), services);
            first.start();
            // There is no places file yet, so the first start opens maximised.
            QVERIFY(first.mainWindow()->isMaximized()); // the first start
            first.mainWindow()->showNormal();
            first.mainWindow()->setGeometry(normal);
            first.mainWindow()->menu()->action(Command::ShowCatalog)->trigger();
            QWidget* catalog = first.catalog()->catalogWindow();
            catalog->move(screen.left() + 120, screen.top() + 90);
            // Both position and size are kept, so the second start can compare the whole
            // rectangle.
            catalogPlace = QRect(catalog->pos(), catalog->size());
            QVERIFY(first.mainWindow()->close());
        }
        {
            app::Application second(run.path(), services);
            second.start();
            QVERIFY(!second.mainWindow()->isMaximized());
            QCOMPARE(second.mainWindow()->geometry(), normal);
            QWidget* catalog = second.catalog()->catalogWindow();
            QVERIFY(!catalog->isVisible()); // hidden at start, as ever
            second.mainWindow()->menu()->action(Command::ShowCatalog)->trigger();
            QCOMPARE(QRect(catalog->pos(), catalog->size()), catalogPlace);
            // Maximised over the place it had: both come back.
            second.mainWindow()->showMaximized();
            QVERIFY(second.mainWindow()->close());
        }
        {
            app::Application third(run.path(), services);
            third.start();
            // The third start brings back maximised, and showNormal then returns the normal
            // geometry saved before maximising, not the maximised one.
            QVERIFY(third.mainWindow()->isMaximized());
            third.mainWindow()->showNormal();
            QCOMPARE(third.mainWindow()->geometry(), normal);
            QVERIFY(third.mainWindow()->close());
        }
        // Saved on a screen that is gone: far to the right of every screen.
        app::WindowPlaces::Places gone;
        // The file is written directly, without running the program. The main window is 3000 px
        // past the screen's right edge, and the catalog is far up and to the left of every screen.
        gone.main = QRect(screen.right() + 3000, screen.top() + 50, 600, 450);
        gone.maximised = false;
        gone.catalog = QRect(-5000, -5000, 400, 607);
        QVERIFY(app::WindowPlaces::write(DataDir(run.path()), gone));
        app::Application fourth(run.path(), services);
        fourth.start();
        const QRect back = fourth.mainWindow()->geometry();
        QVERIFY(screen.contains(back.topLeft()));
        // The size is kept but clipped to the screen: on a screen at least 600×450, the window
        // stays 600×450.
        QCOMPARE(back.size(), QSize(std::min(600, screen.width()), std::min(450, screen.height())));
        fourth.mainWindow()->menu()->action(Command::ShowCatalog)->trigger();
        QVERIFY(screen.contains(fourth.catalog()->catalogWindow()->pos()));
    }

    // The two screens are 1920×1080 at the origin and 1280×1024 to its right, covering x from 1920
    // to 3199. A rectangle already reachable is returned unchanged.
    void placeOnAScreen_data() {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("expected");
        // Two screens side by side; the primary first.
        QTest::newRow("on the primary") << QRect(100, 100, 800, 600) << QRect(100, 100, 800, 600);
        QTest::newRow("on the second") << QRect(2000, 50, 800, 600) << QRect(2000, 50, 800, 600);
        QTest::newRow("across both") << QRect(1500, 50, 800, 600) << QRect(1500, 50, 800, 600);
        // Partly shown, but the title bar out of reach: pushed into that screen.
        QTest::newRow("title bar above the top") << QRect(100, -10, 800, 600) << QRect(100, 0, 800, 600);
        // The window is pushed fully into the primary screen's bottom right: 1920-800=1120 and
        // 1080-600=480.
        QTest::newRow("only a corner shown") << QRect(1870, 1030, 800, 600) << QRect(1120, 480, 800, 600);
        // The window is pushed into the second screen: 1920+1280-800=2400 and 1024-600=424.
        QTest::newRow("a corner on the second") << QRect(3150, 900, 800, 600) << QRect(2400, 424, 800, 600);
        // With no screen under it, the window is centred on the primary: (1920-800)/2=560 and
        // (1080-600)/2=240.
        QTest::newRow("screen gone") << QRect(5000, 100, 800, 600) << QRect(560, 240, 800, 600);
        // A window bigger than the primary is clipped to 1920×1080 at the primary's origin.
        QTest::newRow("larger than the primary") << QRect(9000, 0, 2500, 1400) << QRect(0, 0, 1920, 1080);
    }
    void placeOnAScreen() {
        QFETCH(QRect, saved);
        QFETCH(QRect, expected);
        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        QCOMPARE(app::WindowPlaces::onScreen(saved, screens), expected);
    }

    void damagedPlacesFileIsIgnored() {
        QTemporaryDir run;
        const DataDir dir(run.path());
        // The 设置 folder is made before writing, because a bare run folder has none.
        QDir().mkpath(dir.inData(QStringLiteral("设置")));
        QVERIFY(
            AtomicFile::write(app::WindowPlaces::filePath(dir),
                              "[main]\nx=10\ny=abc\nwidth=300\nheight=200\n[catalog]\nx=1\ny=2\nwidth=-4\n"
                              "height=607\n"));
        // y=abc is not a number and the catalog width -4 is negative, so neither place is taken.
        // maximised falls back to true, as on a first start.
        const app::WindowPlaces::Places places = app::WindowPlaces::read(dir);
        QVERIFY(!places.main);
        QVERIFY(!places.catalog);
        QVERIFY(places.maximised);
    }

    void editorFollowsWindowSize() {
        // editorGeometryFor is a pure function: a 300×200 frame gives a rectangle at (2,2) that is
        // 280×140, 20 narrower and 60 shorter than the frame.
        QCOMPARE(app::MainWindow::editorGeometryFor(QSize(300, 200)), QRect(2, 2, 280, 140));
        AppFixture f;
        f.window()->showNormal();
        f.window()->resize(300, 200);
        // QTRY_COMPARE waits because the resize reaches the editor through events. The expected
        // value is computed from the frame size, not the client size.
        QTRY_COMPARE(f.editor()->geometry(),
                     app::MainWindow::editorGeometryFor(f.window()->frameGeometry().size()));
    }

    void quitWithUnmodifiedDocumentAsksNothing() {
        AppFixture f;
        // Quitting with an unmodified document emits finished once, hides the window and puts no
        // question to the prompter.
        QSignalSpy finished(f.app.get(), &app::Application::finished);
        f.action(yz::app::Command::Quit)->trigger();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!f.window()->isVisible());
        QVERIFY(f.prompter.shown().isEmpty());
    }

    // Ctrl+Q must end the run exactly as the 退出 item does.
    void ctrlQClosesAsTheItemDoes() {
        AppFixture f;
        QSignalSpy finished(f.app.get(), &app::Application::finished);
        QTest::keyClick(f.focusText(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(finished.count(), 1);
    }

    // The royalty tool stays a single window. The catalog window exists but is hidden at start,
    // while its edge button shows.
    void manageMenuOpensTheFeatureWindows() {
        AppFixture f;
        QAction* royalty = f.action(yz::app::Command::RoyaltyTool);
        royalty->trigger();
        QWidget* first = f.app->royalty()->window();
        QVERIFY(first && first->isVisible());
        royalty->trigger();
        QCOMPARE(f.app->royalty()->window(), first); // one royalty window at a time

        catalog::CatalogController* catalog = f.app->catalog();
        QVERIFY(catalog->catalogWindow() && !catalog->catalogWindow()->isVisible());
        QVERIFY(catalog->edgeButton()->isVisible());
        f.action(yz::app::Command::ShowCatalog)->trigger();
        QVERIFY(catalog->catalogWindow()->isVisible());
        QVERIFY(catalog->edgeButton()->isVisible()); // the menu leaves the edge button as it is
    }

    // Minimising hides both floating windows. Restoring brings back only the edge button, and the
    // catalog stays hidden even though it was shown before. The QTRY checks wait for the window
    // state events to arrive.
    void minimiseHidesTheFloatingWindows() {
        AppFixture f;
        catalog::CatalogController* catalog = f.app->catalog();
        f.action(yz::app::Command::ShowCatalog)->trigger();
        f.window()->showMinimized();
        QTRY_VERIFY(!catalog->edgeButton()->isVisible());
        QVERIFY(!catalog->catalogWindow()->isVisible());
        f.window()->showNormal();
        QTRY_VERIFY(catalog->edgeButton()->isVisible());
        QVERIFY(!catalog->catalogWindow()->isVisible());
    }

    // Closing writes the closing backup -胶囊备份1.ewd into the backups folder, leaves no tally file,
    // and deletes the catalog window, so the controller then returns null.
    void closingRunsTheShutDownSteps() {
        AppFixture f;
        const DataDir& dir = f.app->dataDir();
        f.window()->close();
        // No refresh ran: the tally stays as it was (none), the closing copy is written.
        QVERIFY(!QFileInfo::exists(dir.tallyFile()));
        QVERIFY(QFileInfo::exists(DataDir::join(dir.backups(), QStringLiteral("-胶囊备份1.ewd"))));
        QVERIFY(!f.app->catalog()->catalogWindow());
    }

    void helpMenuOpensLinksAndHelpFile() {
        AppFixture f;
        // The four link items each open one URL, in trigger order. Index 1 is the update page,
        // index 2 uses the chat link's own scheme, and index 3 is an https link whose query starts
        // as shown.
        for (app::Command id : {app::Command::HomePage, app::Command::UpdatePage, app::Command::ReportBug,
                                app::Command::JoinGroup})
            f.action(id)->trigger();
        const QList<QUrl>& urls = f.launcher.urls();
        QCOMPARE(urls.size(), 4);
        QVERIFY(urls.at(1).toString().endsWith(QStringLiteral("/portal/page/index/id/95.html")));
        QVERIFY(
            app::Links::authorChat().startsWith(QStringLiteral("tencent://Message/?menu=no&exe=QQ&uin=")));
        QCOMPARE(urls.at(2).scheme(), QStringLiteral("tencent"));
        QCOMPARE(urls.at(3).scheme(), QStringLiteral("https"));
        QCOMPARE(urls.at(3).path(), QStringLiteral("/"));
        QVERIFY(urls.at(3).query().startsWith(QStringLiteral("_wv=1027&k=")));

        // The manual shows in a window of our own, opening nothing outside.
        f.action(yz::app::Command::HelpFile)->trigger();
        auto* help = f.app->mainWindow()->findChild<QWidget*>(QStringLiteral("帮助窗口"));
        QVERIFY(help && help->isVisible());
        help->close();
        // close leads to a deferred deletion. Sending the posted DeferredDelete events runs it
        // now, so the lookup that follows finds no help window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.app->mainWindow()->findChild<QWidget*>(QStringLiteral("帮助窗口")));
        QVERIFY(f.launcher.files().isEmpty());
        QVERIFY(f.prompter.shown().isEmpty());

        // When the launcher opens the folder, it gets the data root as a local-file URL and no
        // question is asked.
        f.action(yz::app::Command::OpenDataFolder)->trigger();
        QCOMPARE(f.launcher.urls().constLast(), QUrl::fromLocalFile(f.app->dataDir().root()));
        QVERIFY(f.prompter.shown().isEmpty());
        // Where no file manager opens it, the folder is named and its place
        // copied on asking.
        f.launcher.setNothingOpens(true);
        f.prompter.queueAnswer(Answer::Yes);
        f.action(yz::app::Command::OpenDataFolder)->trigger();
        const QString root = QDir::toNativeSeparators(f.app->dataDir().root());
        QCOMPARE(f.prompter.messageTexts().size(), 1);
        QVERIFY2(f.prompter.messageTexts().first().contains(QStringLiteral("数据文件夹在：\n") + root),
                 qPrintable(f.prompter.messageTexts().first()));
        QCOMPARE(QGuiApplication::clipboard()->text(), root);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
