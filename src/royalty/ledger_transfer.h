#pragma once

#include <QString>

namespace yz {
class Prompter;
}

namespace yz::royalty {

class LedgerTable;

// The ledger menu's way in and out: the import of a ledger text file, the
// export as a tab-separated ".xls" table, and the help message. The file
// dialogs open on the desktop and offer the file chosen last.
class LedgerTransfer {
public:
    LedgerTransfer(Prompter* prompter, LedgerTable* ledger);

    // Appends the rows of the chosen file; a cancelled dialog or an
    // unreadable file changes nothing and says nothing.
    void importFile();
    // Writes the ledger to the chosen name plus ".xls". Success is reported
    // only once the bytes are on disk; a failed write is reported with the file.
    void exportFile();
    void showHelp();

    static QString helpText();
    static QString exportedMessage();
    static QString exportFailedMessage(const QString& path);

    QString lastImportPath() const { return m_lastImportPath; }
    QString lastExportPath() const { return m_lastExportPath; }

private:
    static QString desktop();

    Prompter* m_prompter;
    LedgerTable* m_ledger;
    QString m_lastImportPath;
    QString m_lastExportPath = QStringLiteral("稿费数据信息");
};

} // namespace yz::royalty
