// The login commands of a session: USER, PASS, QUIT.

#include "ftp_session.h"

#include "ftp_command.h"
#include "login_guard.h"
#include "password_checks.h"

#include <QTimer>

namespace yz::ftpd {

void FtpSession::onUser(const FtpCommand& command) {
    const QString& name = command.argument;
    if (m_loggedIn) {
        send(503, QStringLiteral("已经登录"));
        return;
    }
    m_account = name;
    m_lastUseful.start();
    // The same answer for every name, so the reply does not tell which
    // accounts exist; anonymous logins fail at the password like any other.
    send(331, QStringLiteral("请输入密码"));
}

void FtpSession::onPass(const FtpCommand& command) {
    const QString& password = command.argument;
    if (m_loggedIn) {
        send(503, QStringLiteral("已经登录"));
        return;
    }
    if (m_account.isEmpty()) {
        send(503, QStringLiteral("请先发送 USER"));
        return;
    }
    m_busy = true;
    const bool accountMatches = !m_settings.account.isEmpty() && m_account == m_settings.account;
    // Checked in turn with every other client's passwords; the answer comes
    // when this address's wait is over.
    m_passTicket = m_checks.submit(m_peer.toString(), accountMatches, m_settings.passwordHash, password,
                                   [this](bool right) {
                                       m_passTicket = 0;
                                       passwordChecked(right);
                                   });
}

void FtpSession::passwordChecked(bool right) {
    if (m_closing)
        return;
    m_lastUseful.start();
    if (right && m_admitLogin && !m_admitLogin()) {
        log(QStringLiteral("已登录的连接数已达上限（%1），拒绝登录").arg(m_settings.maxConnections));
        close({421, QStringLiteral("连接数已达上限，请稍后再试")});
        return;
    }
    if (right) {
        m_loggedIn = true;
        m_loginDeadline->stop();
        m_misses = 0;
        m_cwd = QStringLiteral("/");
        log(QStringLiteral("登录成功"));
        send(230, QStringLiteral("登录成功"));
        m_busy = false;
        processQueue();
        return;
    }
    ++m_misses;
    log(QStringLiteral("登录失败（账户“%1”，第%2次）").arg(m_account).arg(m_misses));
    m_account.clear();
    if (m_misses >= LoginGuard::MissesPerSession) {
        close({421, QStringLiteral("密码错误次数过多，连接已关闭")});
        return;
    }
    send(530, QStringLiteral("账户或密码错误"));
    m_busy = false;
    touch();
    processQueue();
}

void FtpSession::onQuit(const FtpCommand&) {
    log(QStringLiteral("退出"));
    close({221, m_settings.goodbye.trimmed().isEmpty() ? QStringLiteral("再见") : m_settings.goodbye});
}

} // namespace yz::ftpd
