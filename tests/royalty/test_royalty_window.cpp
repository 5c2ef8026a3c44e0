/*
 * Checks the royalty window itself through RoyaltyFixture and RoyaltyWindowHost. The checks cover
 * its fixed look (title, size, twelve list columns with widths and alignment, the settle button
 * and labels), the ledger menu in the menu bar and on right-click, and the settle commands. They
 * also cover import and export through files queued in the scripted prompter, and the messages
 * shown. Because the prompter records each file request and message, tests read back dialog
 * titles, filters, start directories and the names remembered from earlier runs. Every file a test
 * writes lives in a QTemporaryDir.
 */
#include "royalty_test_support.h"

#include "platform/gbk_text.h"
#include "royalty/ledger_transfer.h"
#include "royalty/royalty_window_host.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace yz::royalty;
using C = LedgerColumns;
using Kind = yz::ScriptedPrompter::Shown::Kind;

namespace {

QByteArray gbk(const QString& text) {
    return yz::GbkText::encode(text);
}

// File dialogs are expected to start in this directory.
QString desktop() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// The title line that every export begins with, each title followed by a tab.
const QString kTitleLine = u"序号\t作品名\t笔名\t月更字数\t买断/保底价\t税前稿费\t税后稿费\t税金\t"
                           u"应扣天数\t应扣稿费\t结算稿费\t备注\t\r\n"_qs;

} // namespace

class TestRoyaltyWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowLooksAsDescribed() {
        RoyaltyFixture f;
        QCOMPARE(f.window->windowTitle(), u"稿费批量计算工具  专为网站、编辑打造 V1.0【嵌入式】"_qs);
        QCOMPARE(f.window->size(), QSize(921, 441));
        // Closing the window deletes it together with its ledger, which hostKeepsOneWindow relies
        // on.
        QVERIFY(f.window->testAttribute(Qt::WA_DeleteOnClose));
        auto* list = f.window->findChild<QTreeWidget*>(u"超级列表框1"_qs);
        QVERIFY(list);
        QCOMPARE(list->columnCount(), 12);
        QCOMPARE(list->topLevelItemCount(), 0);
        // These are the widths at the default font; columnsFollowALargerFont checks that they grow
        // with a larger one.
        const QList<int> widths{40, 100, 70, 70, 80, 80, 80, 80, 60, 70, 70, 100};
        for (int c = 0; c < 12; ++c) {
            QCOMPARE(list->columnWidth(c), widths.at(c));
            QCOMPARE(list->headerItem()->text(c), C::title(c));
        }
        QCOMPARE(list->headerItem()->text(4), u"买断/保底价"_qs);
        const int row = f.ledger().appendRow();
        // Alignment is read from a freshly appended row: column 0 is left-aligned and column 11 is
        // centred.
        QCOMPARE(Qt::Alignment(list->topLevelItem(row)->textAlignment(0)) & Qt::AlignHorizontal_Mask,
                 Qt::AlignLeft);
        QCOMPARE(Qt::Alignment(list->topLevelItem(row)->textAlignment(11)) & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);

        auto* button = f.window->findChild<QPushButton*>(u"settleAllButton"_qs);
        QCOMPARE(button->text(), u"一键自动计算所有稿费"_qs);
        QCOMPARE(button->size(), QSize(256, 48));
        QCOMPARE(f.window->findChild<QLabel*>(u"warningLabel"_qs)->text(), u"360等安全软件提醒均为误报！"_qs);
        QVERIFY(f.window->findChild<QLabel*>(u"updateLink"_qs)->text().contains(u">下载升级</a>"_qs));
    }

    // With a larger system font every column grows with it and no title is
    // cut off ("买断/保底价" needs more than its 80 pixels at 16 points).
    void columnsFollowALargerFont() {
        const QFont usual = QApplication::font();
        QFont larger = usual;
        larger.setPointSizeF(16);
        QApplication::setFont(larger);
        // The guard restores the application font even when a QVERIFY returns early, so later
        // slots see the usual font.
        const auto restore = qScopeGuard([&] { QApplication::setFont(usual); });
        yz::royalty::LedgerList list(nullptr);
        for (int c = 0; c < 12; ++c) {
            // Every column must be at least as wide as its header section hint and wider than its
            // base width from C::width.
            QVERIFY2(list.columnWidth(c) >= list.header()->sectionSizeHint(c), qPrintable(C::title(c)));
            QVERIFY(list.columnWidth(c) > C::width(c));
        }
    }

    void ledgerMenuInTheBarAndOnRightClick() {
        RoyaltyFixture f;
        const QList<QAction*> bar = f.window->menuBar()->actions();
        QCOMPARE(bar.size(), 1);
        QCOMPARE(bar.first()->text(), u"设置菜单"_qs);
        QCOMPARE(bar.first()->menu(), f.window->ledgerMenu());
        QStringList items;
        for (QAction* action : f.window->ledgerMenu()->actions())
            items << (action->isSeparator() ? u"---"_qs : action->text());
        QCOMPARE(items,
                 (QStringList{u"手动录入信息"_qs, u"一键导入信息"_qs, u"一键导出Excel"_qs, u"一键全部计算"_qs,
                              u"一键刷新数据"_qs, u"计算单个稿费"_qs, u"非买断计算器"_qs, u"修改选中数据"_qs,
                              u"删除全部数据"_qs, u"删除选中数据"_qs, u"获取计算帮助"_qs}));

        // A right-click in the rows and one on the column titles both pop it up.
        for (QWidget* target : {f.ledger().viewport(), f.ledger().header()->viewport()}) {
            // The same synthetic mouse context-menu event is sent to the row area and to the
            // header. QTRY_VERIFY polls until the menu shows, and the menu is closed before the
            // next target.
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 10),
                                    target->mapToGlobal(QPoint(30, 10)));
            QApplication::sendEvent(target, &click);
            QTRY_VERIFY(f.window->ledgerMenu()->isVisible());
            f.window->ledgerMenu()->close();
        }
    }

    void settleCommands() {
        RoyaltyFixture f;
        f.addRow({u"XX战神"_qs, "XX", "210000", "30"});
        f.addRow({u"短篇"_qs, "YY", "12345", "7"});
        QTest::mouseClick(f.window->findChild<QPushButton*>(u"settleAllButton"_qs), Qt::LeftButton);
        // Worked figures: 210000 words at 30 gives 210000 / 1000 × 30 = 6300 pre-tax, with 705.6
        // tax leaving 5594.4, which is also the settled amount.
        QCOMPARE(f.row(0), (QStringList{"1", u"XX战神"_qs, "XX", "210000", "30", "6300", "5594.4", "705.6",
                                        "", "", "5594.4", ""}));
        QCOMPARE(f.ledger().cell(1, C::PreTax), "86.42");

        f.ledger().selectRow(1);
        f.choose(u"计算单个稿费"_qs);
        // The second row's 12345 × 7 / 1000 = 86.415 is kept whole by the single-row item but
        // shown as "86.42" by the refresh and settle-all items.
        QCOMPARE(f.ledger().cell(1, C::PreTax), "86.415");
        f.ledger().setCell(1, C::Serial, "x");
        f.choose(u"一键刷新数据"_qs);
        QCOMPARE(f.ledger().cell(1, C::PreTax), "86.42");
        // Refresh also renumbers, restoring serial "2" over the hand-set "x".
        QCOMPARE(f.ledger().cell(1, C::Serial), "2");
        f.ledger().setCell(1, C::Serial, "x");
        f.choose(u"一键全部计算"_qs);
        QCOMPARE(f.ledger().cell(1, C::Serial), "2");
        // The calculator item neither adds a row nor shows a message.
        f.choose(u"非买断计算器"_qs);
        QCOMPARE(f.ledger().rowCount(), 2);
        QVERIFY(f.prompter.shown().isEmpty());
    }

    void updateLinkOpensOurAddress() {
        RoyaltyFixture f;
        auto* link = f.window->findChild<QLabel*>(u"updateLink"_qs);
        Q_EMIT link->linkActivated(QString::fromLatin1(RoyaltyWindow::kUpdateAddress));
        // Activating the link hands exactly one URL to the recording launcher.
        QCOMPARE(f.launcher.urls(),
                 QList<QUrl>{QUrl(u"https://www.yanzhou-app.cn/portal/page/index/id/95.html"_qs)});
    }

    void hostKeepsOneWindow() {
        yz::ScriptedPrompter prompter;
        yz::RecordingLauncher launcher;
        QWidget main;
        RoyaltyWindowHost host(&prompter, &launcher, &main);
        // The window is a top-level window that still has the host's widget as its parent, and
        // showOrRaise returns that same window, ledger included, while it is open.
        RoyaltyWindow* first = host.showOrRaise();
        QVERIFY(first->isVisible());
        QVERIFY(first->isWindow());
        QCOMPARE(first->parentWidget(), &main);
        first->ledger()->appendRow();
        QCOMPARE(host.showOrRaise(), first);
        QCOMPARE(first->ledger()->rowCount(), 1);

        first->close();
        flushDeletes();
        // Closing deletes the window once deferred deletes run, after which the host reports no
        // window and builds a new one with an empty ledger.
        QVERIFY(!host.window());
        RoyaltyWindow* second = host.showOrRaise();
        QVERIFY(second);
        QCOMPARE(second->ledger()->rowCount(), 0); // the ledger went with the closed window
    }

    void importFromMenu() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"导入.txt"_qs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(gbk(u"XX战神--XX--210000--30\r\nXX苍穹--XX--180000--20"_qs));
        file.close();

        RoyaltyFixture f;
        f.prompter.queueFile(path);
        f.choose(u"一键导入信息"_qs);
        f.prompter.queueFile(path);
        f.choose(u"一键导入信息"_qs);
        // The second import appends after the first and numbers all four rows.
        QCOMPARE(f.column(C::Serial), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(f.row(1),
                 (QStringList{"2", u"XX苍穹"_qs, "XX", "180000", "20", "", "", "", "", "", "", ""}));

        const auto& shown = f.prompter.shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).kind, Kind::File);
        QCOMPARE(shown.at(0).file.kind, yz::FileDialogRequest::Kind::Open);
        QCOMPARE(shown.at(0).file.title, u"一键导入数据"_qs);
        QCOMPARE(shown.at(0).file.filter, u"文本文件（*.txt）|*.txt"_qs);
        QCOMPARE(shown.at(0).file.directory, desktop());
        QCOMPARE(shown.at(0).file.fileName, QString());
        // The first open request starts with no file name, and the second one starts with the path
        // chosen before.
        QCOMPARE(shown.at(1).file.fileName, path); // remembers the file chosen last

        // Cancelling, or a file that cannot be read, changes nothing and says nothing.
        f.choose(u"一键导入信息"_qs);
        f.prompter.queueFile(tmp.filePath(u"missing.txt"_qs));
        f.choose(u"一键导入信息"_qs);
        QCOMPARE(f.ledger().rowCount(), 4);
        QCOMPARE(f.prompter.messageTexts(), QStringList());
    }

    void exportFromMenu() {
        QTemporaryDir tmp;
        RoyaltyFixture f;
        const QString chosen = tmp.filePath(u"账单.xls"_qs);
        f.prompter.queueFile(chosen);
        f.choose(u"一键导出Excel"_qs);
        QFile empty(chosen + u".xls"_qs);
        QVERIFY(empty.open(QIODevice::ReadOnly));
        QCOMPARE(empty.readAll(), gbk(kTitleLine));
        // The export goes to the chosen name plus ".xls"; the chosen name itself is never created.
        QVERIFY(!QFile::exists(chosen));

        f.addRow({u"XX战神"_qs, "XX", "210000", "30"});
        f.ledger().appendRow();
        f.choose(u"一键全部计算"_qs);
        f.prompter.queueFile(chosen);
        f.choose(u"一键导出Excel"_qs);
        QFile full(chosen + u".xls"_qs);
        QVERIFY(full.open(QIODevice::ReadOnly));
        QCOMPARE(full.readAll(),
                 gbk(kTitleLine + u"1\tXX战神\tXX\t210000\t30\t6300\t5594.4\t705.6\t\t\t5594.4\t\t\r\n"_qs +
                     u"2\t\t\t\t\t0\t0\t0\t\t\t0\t\t\r\n"_qs));

        // Recorded order: 0 is the first save request, 1 its success message, and 2 the second
        // save request.
        const auto& shown = f.prompter.shown();
        QCOMPARE(shown.at(0).file.kind, yz::FileDialogRequest::Kind::Save);
        QCOMPARE(shown.at(0).file.title, u"一键导出全部数据"_qs);
        QCOMPARE(shown.at(0).file.filter, QString());
        QCOMPARE(shown.at(0).file.fileName, u"稿费数据信息"_qs);
        QCOMPARE(shown.at(0).file.directory, desktop());
        QCOMPARE(shown.at(2).file.fileName, chosen); // remembers the name chosen last
        QCOMPARE(f.prompter.messageTexts(),
                 (QStringList{u"导出稿费账单Ecel表格成功！"_qs, u"导出稿费账单Ecel表格成功！"_qs}));
        QCOMPARE(shown.at(1).message.caption, u"信息："_qs);

        // Cancelled: nothing written, nothing said.
        f.prompter.clear();
        f.choose(u"一键导出Excel"_qs);
        QCOMPARE(f.prompter.messageTexts(), QStringList());
    }

    void exportFailureIsReported() {
        QTemporaryDir tmp;
        RoyaltyFixture f;
        // Saving into a folder that does not exist fails, and the failure message names the path
        // with ".xls" appended.
        const QString chosen = tmp.filePath(u"没有的文件夹/账单"_qs);
        f.prompter.queueFile(chosen);
        f.choose(u"一键导出Excel"_qs);
        const QStringList texts = f.prompter.messageTexts();
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first(), LedgerTransfer::exportFailedMessage(chosen + u".xls"_qs));
        QVERIFY(texts.first().contains(u"账单.xls"_qs));
        QVERIFY(!texts.first().contains(u"成功"_qs));
    }

    void helpMessage() {
        RoyaltyFixture f;
        f.choose(u"获取计算帮助"_qs);
        QCOMPARE(f.prompter.shown().size(), 1);
        QCOMPARE(f.prompter.shown().first().message.caption, u"信息："_qs);
        // The help text comes as a single message with only an OK button.
        QCOMPARE(f.prompter.shown().first().message.buttons, yz::MessageButtons::Ok);
        QCOMPARE(
            f.prompter.messageTexts().first(),
            u"1、一键导入的文件必须是文本文件，具体如‘C:\\导入文件-例.txt’！\r\n2、一键导出是导出到excel表格，可做统计报表用。"_qs);
    }
};

QTEST_MAIN(TestRoyaltyWindow)
#include "test_royalty_window.moc"
