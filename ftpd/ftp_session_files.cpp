// The commands on folders and files: PWD, CWD, CDUP, MKD, RMD, DELE, RNFR,
// RNTO, SIZE, MDTM, MLST (and the X forms of the folder commands).

#include "ftp_session.h"

#include "file_operations.h"
#include "ftp_command.h"

namespace yz::ftpd {

// The path goes out quoted, so each quote inside it is doubled: a folder /a"b is shown as "/a""b".
void FtpSession::onPwd(const FtpCommand&) {
    QString shown = m_cwd;
    shown.replace(u'"', QStringLiteral("\"\""));
    send(257, u'"' + shown + QStringLiteral("\" 是当前目录"));
}

void FtpSession::onCwd(const FtpCommand& command) {
    send(m_files->changeFolder(m_cwd, command.argument));
}

void FtpSession::onCdup(const FtpCommand&) {
    // CDUP is a CWD to "..", so it gets the same replies from changeFolder as CWD does.
    send(m_files->changeFolder(m_cwd, QStringLiteral("..")));
}

void FtpSession::onMkd(const FtpCommand& command) {
    sendLogged(m_files->makeFolder(m_cwd, command.argument),
               QStringLiteral("创建目录 %1").arg(command.argument));
}

void FtpSession::onRmd(const FtpCommand& command) {
    sendLogged(m_files->removeFolder(m_cwd, command.argument),
               QStringLiteral("删除目录 %1").arg(command.argument));
}

void FtpSession::onDele(const FtpCommand& command) {
    sendLogged(m_files->deleteFile(m_cwd, command.argument),
               QStringLiteral("删除文件 %1").arg(command.argument));
}

// The name kept here lasts only until the next command, because execute clears m_renameFrom before
// every verb except RNTO.
void FtpSession::onRnfr(const FtpCommand& command) {
    send(m_files->renameFrom(m_cwd, command.argument, m_renameFrom));
}

void FtpSession::onRnto(const FtpCommand& command) {
    // Empty when no RNFR came first, or when another command came between it and this one.
    if (m_renameFrom.isEmpty()) {
        send(503, QStringLiteral("请先发送 RNFR"));
        return;
    }
    // Copied and cleared before the rename runs, so whether it succeeds or fails, the next RNTO
    // needs a fresh RNFR.
    const QString from = m_renameFrom;
    m_renameFrom.clear();
    sendLogged(m_files->renameTo(m_cwd, from, command.argument),
               QStringLiteral("重命名 %1 为 %2").arg(from, command.argument));
}

void FtpSession::onSize(const FtpCommand& command) {
    send(m_files->size(m_cwd, command.argument));
}

void FtpSession::onMdtm(const FtpCommand& command) {
    send(m_files->modificationTime(m_cwd, command.argument));
}

void FtpSession::onMlst(const FtpCommand& command) {
    send(m_files->facts(m_cwd, command.argument));
}

} // namespace yz::ftpd
