// The commands about the session itself: NOOP, SYST, FEAT, OPTS, HELP, the
// refused TLS commands, TYPE, MODE, STRU.

#include "ftp_session.h"

#include "ftp_command.h"

namespace yz::ftpd {

// NOOP only answers; it changes no session state.
void FtpSession::onNoop(const FtpCommand&) {
    send(200, QStringLiteral("NOOP 成功"));
}

void FtpSession::onSyst(const FtpCommand&) {
    send(215, QStringLiteral("UNIX Type: L8"));
}

void FtpSession::onFeat(const FtpCommand&) {
    // The reply lists, one per line, the extensions the transfer commands accept. The MLST line
    // names exactly the facts Listing::facts writes: type, size, modify and perm.
    send(211, QStringLiteral("扩展功能：\nUTF8\nEPRT\nEPSV\nPASV\nSIZE\nMDTM\nREST STREAM\n"
                             "MLST type*;size*;modify*;perm*;\n结束"));
}

void FtpSession::onOpts(const FtpCommand& command) {
    const QString& argument = command.argument;
    // The option is upper-cased, so "utf8 on" matches too. Any option starting with MLST is
    // accepted without parsing, so the fact set stays the one FEAT announced.
    const QString option = argument.trimmed().toUpper();
    if (option == u"UTF8 ON" || option == u"UTF8" || option.startsWith(QStringLiteral("MLST")))
        send(200, QStringLiteral("已启用"));
    else
        send(501, QStringLiteral("不支持此选项"));
}

void FtpSession::onHelp(const FtpCommand&) {
    send(214, QStringLiteral("请使用标准FTP客户端"));
}

// Every TLS-related command gets 502, so a client can fall back to plain FTP.
void FtpSession::onTls(const FtpCommand&) {
    send(502, QStringLiteral("本服务器不支持加密连接"));
}

void FtpSession::onType(const FtpCommand& command) {
    const QString type = command.argument.trimmed().toUpper();
    // Only image, L 8 and ASCII non-print pass. Nothing is stored; the reply echoes the
    // upper-cased type, e.g. "a n" gives "A N".
    if (type == u"I" || type == u"L 8" || type == u"A" || type == u"A N")
        send(200, QStringLiteral("传输类型已设为 %1").arg(type));
    else
        send(504, QStringLiteral("不支持此传输类型"));
}

void FtpSession::onMode(const FtpCommand& command) {
    // Only stream mode is accepted; any other mode letter gets 504.
    send(command.argument.trimmed().toUpper() == u"S" ? Reply{200, QStringLiteral("流模式")}
                                                      : Reply{504, QStringLiteral("只支持流模式")});
}

// Only file structure is accepted; record or page structure gets 504.
void FtpSession::onStru(const FtpCommand& command) {
    send(command.argument.trimmed().toUpper() == u"F" ? Reply{200, QStringLiteral("文件结构")}
                                                      : Reply{504, QStringLiteral("只支持文件结构")});
}

} // namespace yz::ftpd
