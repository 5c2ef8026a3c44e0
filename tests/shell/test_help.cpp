#include "app_fixture.h"

#include "app/command_table.h"
#include "app/help_commands.h"
#include "app/help_text.h"
#include "app/help_window.h"
#include "app/manual.h"
#include "platform/atomic_file.h"

#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>

using namespace yz;
using app::CommandTable;
using app::Manual;

namespace {

// "导出书籍..." -> "导出书籍": how a help line names an item in running text.
QString bareName(const QString& menuText) {
    QString name = Manual::plainMenuText(menuText);
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QChar(0x2026)))
        name.chop(1);
    return name;
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plainMenuText_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("plain");
        QTest::newRow("mark before dots") << "打开(&O)..."
                                          << "打开...";
        QTest::newRow("full-width brackets") << "保存（&M）"
                                             << "保存";
        QTest::newRow("no mark") << "云备份设置…"
                                 << "云备份设置…";
        QTest::newRow("bare ampersand") << "&Tools"
                                        << "Tools";
        QTest::newRow("literal ampersand") << "A&&B"
                                           << "A&B";
    }
    void plainMenuText() {
        QFETCH(QString, menu);
        QFETCH(QString, plain);
        QCOMPARE(Manual::plainMenuText(menu), plain);
    }

    // Every menu item is described in the text as written (the generated
    // shortcut table does not count), and every top menu has its section.
    // Every command of the table is a menu item; none is left out here.
    void everyMenuItemIsDescribed() {
        const QString manual = Manual::written();
        QVERIFY2(!manual.isEmpty(), "the manual is not compiled in");
        QStringList missing;
        for (const CommandTable::Entry& entry : CommandTable::commands()) {
            const QString text = Manual::plainMenuText(entry.text);
            if (!manual.contains(text))
                missing << entry.path() + QStringLiteral(" (") + text + QLatin1Char(')');
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the manual: ") + missing.join(", ")));
        for (const QString& top : CommandTable::topMenus()) {
            const QString heading =
                QStringLiteral("\n## ") + Manual::plainMenuText(top) + QStringLiteral("菜单\n");
            QVERIFY2(manual.contains(heading), qPrintable(heading));
        }
    }

    // The shortcuts come from the command table, at the place the text marks.
    void shortcutTableFromCommands() {
        QCOMPARE(Manual::written().count(QStringLiteral("{{快捷键表}}")), 1);
        const QString shown = Manual::markdown();
        QVERIFY(!shown.contains(QStringLiteral("{{")));
        int rows = 0;
        for (const CommandTable::Entry& entry : CommandTable::commands()) {
            if (entry.shortcuts.isEmpty())
                continue;
            QStringList keys;
            for (const QKeySequence& key : entry.shortcuts)
                keys << key.toString(QKeySequence::NativeText);
            const QString row =
                QStringLiteral("| %1 | %2 |").arg(keys.join("、"), Manual::plainMenuText(entry.text));
            QVERIFY2(shown.contains(row), qPrintable(row));
            ++rows;
        }
        QCOMPARE(Manual::shortcutTable().count(QLatin1Char('\n')), rows + 1); // header, rule, one row each
        QVERIFY(Manual::shortcutTable().contains(QStringLiteral("| F1 | 功能说明帮助 | 我的 |")));
    }

    // The short help file of the data folder stays true: the 管理 line names
    // every item and submenu there, no Windows path, and nothing the menu
    // already has is announced as coming.
    void helpFileTellsThisProgram() {
        const QStringList lines = app::HelpText::lines();
        const QString all = lines.join(QLatin1Char('\n'));
        QString manage;
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("+ 管理：")))
                manage = line;
        QStringList unnamed;
        for (const CommandTable::Entry& entry : CommandTable::commands()) {
            if (!entry.menu.startsWith(QStringLiteral("管理(&W)")))
                continue;
            // An item of 管理 itself, or the first level of its submenus.
            const QStringList path = entry.path().split(QLatin1Char('/'));
            const QString name = bareName(path.value(1));
            if (!manage.contains(name) && !unnamed.contains(name))
                unnamed << name;
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        QVERIFY(!all.contains(QRegularExpression(QStringLiteral(R"([A-Za-z]:\\|\\)"))));
        QVERIFY(all.contains(QStringLiteral("~/.local/share/砚舟/砚舟")));
        QVERIFY(all.contains(QStringLiteral("--data")));
        const int plan = int(lines.indexOf(QStringLiteral("版本预告（下一版本：1.2）")));
        QVERIFY(plan > 0);
        for (int i = plan + 1; i < lines.size(); ++i)
            for (const CommandTable::Entry& entry : CommandTable::commands()) {
                const QString name = bareName(entry.text);
                QVERIFY2(name.size() < 3 || !lines.at(i).contains(name), qPrintable(lines.at(i)));
            }
    }

    // F1 opens the manual in the program's own window, its sections listed;
    // a section chosen there comes into view. A deleted help file changes
    // nothing: the manual is part of the program.
    void f1ShowsTheManual() {
        AppFixture f;
        QFile::remove(f.app->dataDir().helpFile());
        QTest::keyClick(f.focusText(), Qt::Key_F1);
        auto* help = f.window()->findChild<app::HelpWindow*>(QStringLiteral("帮助窗口"));
        QVERIFY(help && help->isVisible());
        QCOMPARE(f.app->helpCommands()->helpWindow(), help);
        QVERIFY(help->text().contains(QStringLiteral("数据放在哪里")));
        QVERIFY(help->text().contains(QStringLiteral("~/.local/share/砚舟/砚舟")));
        QVERIFY(!help->text().contains(QStringLiteral("## "))); // rendered, not shown as source
        const QStringList contents = help->contents();
        for (const QString& top : CommandTable::topMenus())
            QVERIFY(contents.contains(Manual::plainMenuText(top) + QStringLiteral("菜单")));
        QCOMPARE(contents.constLast(), QStringLiteral("快捷键"));

        auto* browser = help->findChild<QTextBrowser*>(QStringLiteral("帮助文本框"));
        help->resize(900, 500);
        QCoreApplication::processEvents();
        QCOMPARE(browser->verticalScrollBar()->value(), 0);
        QVERIFY(help->showSection(QStringLiteral("快捷键")));
        QVERIFY(browser->verticalScrollBar()->value() > 0);
        QVERIFY(!help->showSection(QStringLiteral("没有这一节")));

        // Chosen again, the same window comes to the front.
        f.action(app::Command::HelpFile)->trigger();
        QCOMPARE(f.window()->findChildren<app::HelpWindow*>().size(), 1);
        QVERIFY(f.launcher.files().isEmpty() && f.launcher.urls().isEmpty());
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
