#include "app_fixture.h"

#include "app/help_text.h"
#include "app/links.h"
#include "catalog/catalog_controller.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "editor/revision_facet.h"
#include "platform/atomic_file.h"
#include "royalty/royalty_window.h"
#include "royalty/royalty_window_host.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

using namespace yz;

class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> m_shared;
private Q_SLOTS:
    void cleanupTestCase() { m_shared.reset(); }

    void startsFromEmptyRunDirectory() {
        AppFixture f;
        const DataDir& dir = f.app->dataDir();
        QVERIFY(QFileInfo(dir.books()).isDir());
        QVERIFY(QFileInfo(dir.backups()).isDir());
        QByteArray help;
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

    void menuTree_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("entries");
        auto row = [](const char* menu, QStringList entries) {
            QTest::newRow(menu) << QString::fromUtf8(menu) << entries;
        };
        row("文件(&F)", {"打开(&O)...", "-", "保存(&S)", "另存为(&A)...", "-", "设置密码", "页面设置...",
                         "打印设置", "打印", "打印预览", "-", "输出页面图像", "-", "退出(&X)"});
        row("编辑(&E)", {"撤消", "剪切", "复制", "粘贴", "查找文本", "替换文本", "-", "全选", "清除(&C)"});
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
        row("视图(&W)", {"视图格式", "修订状态", "打开修订对话框"});
        row("管理(&W)",
            {"稿费计算工具", "显示书籍目录", "一键复制内容", "直接插省略号", "页面背景管理", "更换底图皮肤",
             "-", "写作统计", "导出书籍...", "一键排版", "全书查找替换...", "敏感词检查"});
        row("管理(&W)/页面背景管理", {"背景颜色", "置纸型"});
        row("管理(&W)/页面背景管理/背景颜色",
            {"白色", "黑色", "红色", "绿色", "蓝色", "青色", "灰色", "紫色"});
        row("管理(&W)/更换底图皮肤", {"加载底图包", "灰蓝色", "古言色", "浅黄色", "羊皮卷", "黑灰色"});
        row("云存(&T)",
            {"上传云备份", "下载云备份", "启动FTP配置", "本地FTP上传", "本地FTP下载", "云备份设置…"});
        row("保存（&M）", {"已自动保存", "定时保存", "结束定时", "手动保存", "-", "备份浏览"});
        row("我的(&H)", {"个人中心", "前往官网", "更新下载", "BUG联系作者", "加入QQ群", "功能说明帮助",
                         "打开数据文件夹"});
    }
    void menuTree() {
        QFETCH(QString, menu);
        QFETCH(QStringList, entries);
        if (!m_shared)
            m_shared = std::make_unique<AppFixture>();
        QCOMPARE(m_shared->window()->menu()->entries(menu), entries);
    }

    void topLevelOrderShortcutsAndStates() {
        AppFixture f;
        QStringList tops;
        for (QAction* a : f.window()->menuBar()->actions())
            tops << a->text();
        QCOMPARE(tops, (QStringList{"文件(&F)", "编辑(&E)", "插入(&I)", "格式(&O)", "对象(&O)", "表格(&T)",
                                    "视图(&W)", "管理(&W)", "云存(&T)", "保存（&M）", "我的(&H)"}));
        const std::pair<const char*, QKeySequence> shortcuts[] = {
            {"文件(&F)/打开(&O)...", QKeySequence("Ctrl+O")}, {"文件(&F)/保存(&S)", QKeySequence("Ctrl+S")},
            {"文件(&F)/退出(&X)", QKeySequence("Ctrl+Q")},    {"编辑(&E)/撤消", QKeySequence("Ctrl+Z")},
            {"编辑(&E)/剪切", QKeySequence("Ctrl+X")},        {"编辑(&E)/复制", QKeySequence("Ctrl+C")},
            {"编辑(&E)/粘贴", QKeySequence("Ctrl+V")},        {"编辑(&E)/全选", QKeySequence("Ctrl+A")}};
        for (const auto& [path, keys] : shortcuts)
            QCOMPARE(f.action(QString::fromUtf8(path))->shortcut(), keys);
        QVERIFY(!f.action(QStringLiteral("我的(&H)/个人中心"))->isEnabled());
        QVERIFY(!f.action(QStringLiteral("保存（&M）/已自动保存"))->isEnabled());
        QVERIFY(f.action(QStringLiteral("视图(&W)/修订状态"))->isCheckable());
        QCOMPARE(f.action(QStringLiteral("视图(&W)/修订状态"))->isChecked(),
                 f.editor()->revisionFacet()->isRevisionMode());
        for (const char* path : {"保存（&M）/定时保存", "保存（&M）/结束定时", "视图(&W)/修订状态"})
            QVERIFY(!f.action(QString::fromUtf8(path))->isChecked());
    }

    void editorFollowsWindowSize() {
        QCOMPARE(app::MainWindow::editorGeometryFor(QSize(300, 200)), QRect(2, 2, 280, 140));
        AppFixture f;
        f.window()->showNormal();
        f.window()->resize(300, 200);
        QTRY_COMPARE(f.editor()->geometry(),
                     app::MainWindow::editorGeometryFor(f.window()->frameGeometry().size()));
    }

    void quitWithUnmodifiedDocumentAsksNothing() {
        AppFixture f;
        QSignalSpy finished(f.app.get(), &app::Application::finished);
        f.action(QStringLiteral("文件(&F)/退出(&X)"))->trigger();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!f.window()->isVisible());
        QVERIFY(f.prompter.shown().isEmpty());
    }

    void ctrlQClosesAsTheItemDoes() {
        AppFixture f;
        QSignalSpy finished(f.app.get(), &app::Application::finished);
        QTest::keyClick(f.focusText(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(finished.count(), 1);
    }

    void manageMenuOpensTheFeatureWindows() {
        AppFixture f;
        QAction* royalty = f.action(QStringLiteral("管理(&W)/稿费计算工具"));
        royalty->trigger();
        QWidget* first = f.app->royalty()->window();
        QVERIFY(first && first->isVisible());
        royalty->trigger();
        QCOMPARE(f.app->royalty()->window(), first); // one royalty window at a time

        catalog::CatalogController* catalog = f.app->catalog();
        QVERIFY(catalog->catalogWindow() && !catalog->catalogWindow()->isVisible());
        QVERIFY(catalog->edgeButton()->isVisible());
        f.action(QStringLiteral("管理(&W)/显示书籍目录"))->trigger();
        QVERIFY(catalog->catalogWindow()->isVisible());
        QVERIFY(catalog->edgeButton()->isVisible()); // the menu leaves the edge button as it is
    }

    void minimiseHidesTheFloatingWindows() {
        AppFixture f;
        catalog::CatalogController* catalog = f.app->catalog();
        f.action(QStringLiteral("管理(&W)/显示书籍目录"))->trigger();
        f.window()->showMinimized();
        QTRY_VERIFY(!catalog->edgeButton()->isVisible());
        QVERIFY(!catalog->catalogWindow()->isVisible());
        f.window()->showNormal();
        QTRY_VERIFY(catalog->edgeButton()->isVisible());
        QVERIFY(!catalog->catalogWindow()->isVisible());
    }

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
        for (const char* path :
             {"我的(&H)/前往官网", "我的(&H)/更新下载", "我的(&H)/BUG联系作者", "我的(&H)/加入QQ群"})
            f.action(QString::fromUtf8(path))->trigger();
        const QList<QUrl>& urls = f.launcher.urls();
        QCOMPARE(urls.size(), 4);
        QVERIFY(urls.at(1).toString().endsWith(QStringLiteral("/portal/page/index/id/95.html")));
        QVERIFY(
            app::Links::authorChat().startsWith(QStringLiteral("tencent://Message/?menu=no&exe=QQ&uin=")));
        QCOMPARE(urls.at(2).scheme(), QStringLiteral("tencent"));
        QCOMPARE(urls.at(3).scheme(), QStringLiteral("https"));
        QCOMPARE(urls.at(3).path(), QStringLiteral("/"));
        QVERIFY(urls.at(3).query().startsWith(QStringLiteral("_wv=1027&k=")));

        // The help file shows in a window of our own, read as GBK.
        f.action(QStringLiteral("我的(&H)/功能说明帮助"))->trigger();
        auto* help = f.app->mainWindow()->findChild<QWidget*>(QStringLiteral("帮助窗口"));
        QVERIFY(help && help->isVisible());
        help->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(f.app->dataDir().helpFile());
        f.action(QStringLiteral("我的(&H)/功能说明帮助"))->trigger();
        QVERIFY(
            !f.app->mainWindow()->findChild<QWidget*>(QStringLiteral("帮助窗口"))); // missing: nothing opens
        QVERIFY(f.launcher.files().isEmpty());
        QVERIFY(f.prompter.shown().isEmpty());

        f.action(QStringLiteral("我的(&H)/打开数据文件夹"))->trigger();
        QCOMPARE(f.launcher.urls().constLast(), QUrl::fromLocalFile(f.app->dataDir().root()));
        QVERIFY(f.prompter.shown().isEmpty());
        // Where no file manager opens it, the folder is named and its place
        // copied on asking.
        f.launcher.setNothingOpens(true);
        f.prompter.queueAnswer(Answer::Yes);
        f.action(QStringLiteral("我的(&H)/打开数据文件夹"))->trigger();
        const QString root = QDir::toNativeSeparators(f.app->dataDir().root());
        QCOMPARE(f.prompter.messageTexts().size(), 1);
        QVERIFY2(f.prompter.messageTexts().first().contains(QStringLiteral("数据文件夹在：\n") + root),
                 qPrintable(f.prompter.messageTexts().first()));
        QCOMPARE(QGuiApplication::clipboard()->text(), root);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
