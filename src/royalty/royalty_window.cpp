/*
 * Assembles the royalty window and routes each menu item, the settle button, the list's
 * right-click and the update link to a slot. The slots hold no ledger data: they pass the
 * LedgerList to Settlement, LedgerEdits or the LedgerTransfer member, which all work on that same
 * list. The entry and edit dialogs are built on first use and kept in QPointer members, so after
 * one is destroyed the next request builds a fresh one. m_list is declared before m_transfer, so
 * the transfer is constructed with the list already created.
 */
#include "royalty_window.h"

#include "edit_dialog.h"
#include "entry_dialog.h"
#include "ledger_edits.h"
#include "ledger_list.h"
#include "platform/launcher.h"
#include "settlement.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace yz::royalty {

const char* const RoyaltyWindow::kUpdateAddress = "https://www.yanzhou-app.cn/portal/page/index/id/95.html";

RoyaltyWindow::RoyaltyWindow(Prompter* prompter, Launcher* launcher, QWidget* owner)
    : QMainWindow(owner, Qt::Window), m_prompter(prompter), m_launcher(launcher),
      m_list(new LedgerList(this)), m_transfer(prompter, m_list) {
    // Closing destroys the window and the list it owns, so the ledger's rows are gone with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("royaltyWindow"));
    setWindowTitle(QStringLiteral("稿费批量计算工具  专为网站、编辑打造 V1.0【嵌入式】"));
    buildMenu();
    buildBody();
    resize(921, 441);
}

void RoyaltyWindow::buildMenu() {
    m_menu = menuBar()->addMenu(QStringLiteral("设置菜单"));
    m_menu->setObjectName(QStringLiteral("ledgerMenu"));
    // A null slot adds the item without a connection, so it shows in the menu but choosing it does
    // nothing.
    const auto add = [this](const QString& text, void (RoyaltyWindow::*slot)()) {
        QAction* action = m_menu->addAction(text);
        if (slot)
            connect(action, &QAction::triggered, this, slot);
    };
    add(QStringLiteral("手动录入信息"), &RoyaltyWindow::openEntryDialog);
    add(QStringLiteral("一键导入信息"), &RoyaltyWindow::importFile);
    add(QStringLiteral("一键导出Excel"), &RoyaltyWindow::exportFile);
    add(QStringLiteral("一键全部计算"), &RoyaltyWindow::settleAll);
    add(QStringLiteral("一键刷新数据"), &RoyaltyWindow::refreshAndSettleAll);
    add(QStringLiteral("计算单个稿费"), &RoyaltyWindow::settleSelected);
    // There is no calculator for royalties that are not bought out yet; the
    // item stays in its place so the menu reads as authors know it.
    add(QStringLiteral("非买断计算器"), nullptr);
    add(QStringLiteral("修改选中数据"), &RoyaltyWindow::openEditDialog);
    add(QStringLiteral("删除全部数据"), &RoyaltyWindow::deleteAll);
    add(QStringLiteral("删除选中数据"), &RoyaltyWindow::deleteSelected);
    add(QStringLiteral("获取计算帮助"), &RoyaltyWindow::showHelp);
}

void RoyaltyWindow::buildBody() {
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    // Stretch factor 1 gives the list all the height the bottom row does not need.
    m_list->setMinimumSize(400, 200);
    column->addWidget(m_list, 1);

    auto* bottom = new QHBoxLayout;
    auto* warning = new QLabel(QStringLiteral("360等安全软件提醒均为误报！"), body);
    warning->setObjectName(QStringLiteral("warningLabel"));
    auto* settle = new QPushButton(QStringLiteral("一键自动计算所有稿费"), body);
    settle->setObjectName(QStringLiteral("settleAllButton"));
    settle->setFixedSize(256, 48);
    settle->setAccessibleDescription(QStringLiteral("按账单里每一行算出税前、税金、税后和结算稿费"));
    auto* link =
        new QLabel(QStringLiteral("<a href=\"%1\">下载升级</a>").arg(QLatin1String(kUpdateAddress)), body);
    link->setObjectName(QStringLiteral("updateLink"));
    link->setAccessibleName(QStringLiteral("下载升级"));
    link->setAccessibleDescription(QStringLiteral("在浏览器里打开稿费工具的升级下载页"));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setOpenExternalLinks(false);
    bottom->addWidget(warning);
    bottom->addStretch(1);
    bottom->addWidget(settle);
    bottom->addStretch(1);
    bottom->addWidget(link);
    column->addLayout(bottom);
    setCentralWidget(body);

    connect(settle, &QPushButton::clicked, this, &RoyaltyWindow::settleAll);
    connect(link, &QLabel::linkActivated, this, &RoyaltyWindow::openUpdatePage);
    // The same QMenu serves the menu bar and the pop-up, so both always show identical items.
    connect(m_list, &LedgerList::rightClicked, this, &RoyaltyWindow::popUpMenu);
}

EntryDialog* RoyaltyWindow::entryDialog() const {
    return m_entryDialog;
}

EditDialog* RoyaltyWindow::editDialog() const {
    return m_editDialog;
}

void RoyaltyWindow::popUpMenu() {
    // The menu opens at the current cursor position, because rightClicked carries no click point.
    m_menu->popup(QCursor::pos());
}

void RoyaltyWindow::openEntryDialog() {
    // One entry dialog at a time: choosing the item again brings it forward.
    if (!m_entryDialog) {
        m_entryDialog = new EntryDialog(m_prompter, this);
        // Every entered signal appends one row through LedgerEdits.
        connect(m_entryDialog, &EntryDialog::entered, this,
                [this](const LedgerEntry& entry) { LedgerEdits::append(*m_list, entry); });
    }
    // show, raise and activateWindow together bring a dialog that is already open to the front, as
    // well as showing a new one.
    m_entryDialog->show();
    m_entryDialog->raise();
    m_entryDialog->activateWindow();
}

void RoyaltyWindow::openEditDialog() {
    if (!m_editDialog) {
        m_editDialog = new EditDialog(m_prompter, this);
        // The dialog has no owner; it must never keep the program running.
        m_editDialog->setAttribute(Qt::WA_QuitOnClose, false);
        connect(m_editDialog, &EditDialog::edited, this,
                [this](const LedgerEntry& entry) { LedgerEdits::editSelected(*m_list, entry); });
    }
    m_editDialog->show();
    m_editDialog->raise();
    m_editDialog->activateWindow();
}

void RoyaltyWindow::settleAll() {
    Settlement::settleAll(*m_list);
}

void RoyaltyWindow::refreshAndSettleAll() {
    // repaint draws the window at once, before the settlement runs; the settlement itself matches
    // settleAll.
    repaint();
    Settlement::settleAll(*m_list);
}

void RoyaltyWindow::settleSelected() {
    Settlement::settleSelected(*m_list);
}

void RoyaltyWindow::deleteSelected() {
    LedgerEdits::deleteSelected(*m_list);
}

void RoyaltyWindow::deleteAll() {
    LedgerEdits::deleteAll(*m_list);
}

void RoyaltyWindow::importFile() {
    m_transfer.importFile();
}

void RoyaltyWindow::exportFile() {
    m_transfer.exportFile();
}

void RoyaltyWindow::showHelp() {
    m_transfer.showHelp();
}

void RoyaltyWindow::openUpdatePage() {
    // The Latin-1 address becomes a QUrl that the Launcher opens.
    m_launcher->openUrl(QUrl(QString::fromLatin1(kUpdateAddress)));
}

} // namespace yz::royalty
