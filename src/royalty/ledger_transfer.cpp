/*
 * Drives import and export through the Prompter's file dialog. Each method fills a
 * FileDialogRequest, returns on cancel, and remembers the chosen path for the next dialog. It then
 * hands the bytes to LedgerFile to parse or format. Disk access goes through AtomicFile. The
 * message texts are static, so they are available without an instance.
 */
#include "ledger_transfer.h"

#include "ledger_file.h"
#include "platform/atomic_file.h"
#include "platform/prompter.h"

#include <QDir>
#include <QStandardPaths>

namespace yz::royalty {

LedgerTransfer::LedgerTransfer(Prompter* prompter, LedgerTable* ledger)
    : m_prompter(prompter), m_ledger(ledger) {}

QString LedgerTransfer::desktop() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void LedgerTransfer::importFile() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.title = QStringLiteral("一键导入数据");
    request.filter = QStringLiteral("文本文件（*.txt）|*.txt");
    request.directory = desktop();
    request.fileName = m_lastImportPath;
    const std::optional<QString> chosen = m_prompter->chooseFile(request);
    if (!chosen)
        return;
    // The path is kept before reading, so a file that fails to read is still offered next time.
    m_lastImportPath = *chosen;
    // An unreadable file reads as empty text, which imports nothing.
    QByteArray bytes;
    // The buffer is emptied on a failed read, so no partial content reaches the import.
    if (!AtomicFile::read(*chosen, &bytes))
        bytes.clear();
    LedgerFile::importInto(*m_ledger, bytes);
}

void LedgerTransfer::exportFile() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = QStringLiteral("一键导出全部数据");
    request.directory = desktop();
    request.fileName = m_lastExportPath;
    const std::optional<QString> chosen = m_prompter->chooseFile(request);
    if (!chosen)
        return;
    // The name is kept as chosen, without ".xls". The next dialog offers it as typed, and
    // exportPath appends the suffix again.
    m_lastExportPath = *chosen;
    const QString path = LedgerFile::exportPath(*chosen);
    // A failure names the full ".xls" path with native separators and skips the success message.
    if (!AtomicFile::write(path, LedgerFile::exportBytes(*m_ledger))) {
        m_prompter->inform(exportFailedMessage(path));
        return;
    }
    m_prompter->inform(exportedMessage());
}

void LedgerTransfer::showHelp() {
    m_prompter->inform(helpText());
}

QString LedgerTransfer::helpText() {
    return QStringLiteral("1、一键导入的文件必须是文本文件，具体如‘C:\\导入文件-例.txt’！\r\n"
                          "2、一键导出是导出到excel表格，可做统计报表用。");
}

QString LedgerTransfer::exportedMessage() {
    return QStringLiteral("导出稿费账单Ecel表格成功！");
}

QString LedgerTransfer::exportFailedMessage(const QString& path) {
    return QStringLiteral("导出稿费账单失败：无法写入文件“%1”。").arg(QDir::toNativeSeparators(path));
}

} // namespace yz::royalty
