#pragma once

#include "ledger_transfer.h"

#include <QMainWindow>
#include <QPointer>

class QMenu;

namespace yz {
class Launcher;
class Prompter;
} // namespace yz

namespace yz::royalty {

class EditDialog;
class EntryDialog;
class LedgerList;

// The royalty window: the ledger list, the ledger menu "设置菜单" (in the menu
// bar and on right-click), the settle-all button and the update link. It starts
// empty and is deleted when closed, taking the ledger with it.
class RoyaltyWindow : public QMainWindow {
    Q_OBJECT
public:
    static const char* const kUpdateAddress;

    RoyaltyWindow(Prompter* prompter, Launcher* launcher, QWidget* owner);

    LedgerList* ledger() const { return m_list; }
    QMenu* ledgerMenu() const { return m_menu; }
    // The open dialogs, or null.
    EntryDialog* entryDialog() const;
    EditDialog* editDialog() const;

    void openEntryDialog();
    void openEditDialog();
    void settleAll();
    void refreshAndSettleAll();
    void settleSelected();
    void deleteSelected();
    void deleteAll();
    void importFile();
    void exportFile();
    void showHelp();
    void openUpdatePage();

private:
    void buildMenu();
    void buildBody();
    void popUpMenu();

    Prompter* m_prompter;
    Launcher* m_launcher;
    LedgerList* m_list = nullptr;
    QMenu* m_menu = nullptr;
    LedgerTransfer m_transfer;
    QPointer<EntryDialog> m_entryDialog;
    QPointer<EditDialog> m_editDialog;
};

} // namespace yz::royalty
