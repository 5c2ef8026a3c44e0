/*
 * Builds the password dialog and keeps its 确定 button and mismatch hint in step with the two
 * fields. Every text change in either field runs updateState, which enables 确定 only while
 * confirmed() holds. The click handler checks confirmed() again before accepting. 清除密码 ends the
 * dialog with ClearPassword rather than Accepted or Rejected, and the caller reads password()
 * afterwards.
 */
#include "editor/dialogs/password_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yz::editor {

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("密码设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("打开文档时需要输入的密码："), this));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAccessibleName(QStringLiteral("密码"));
    m_password->setAccessibleDescription(QStringLiteral("打开文档时需要输入的密码"));
    layout->addWidget(m_password);
    layout->addWidget(new QLabel(QStringLiteral("再输入一次："), this));
    m_confirm = new QLineEdit(this);
    m_confirm->setObjectName(QStringLiteral("confirmPasswordEdit"));
    m_confirm->setEchoMode(QLineEdit::Password);
    m_confirm->setAccessibleName(QStringLiteral("确认密码"));
    m_confirm->setAccessibleDescription(QStringLiteral("再输入一次同样的密码，以免输错"));
    layout->addWidget(m_confirm);
    auto* warning =
        new QLabel(QStringLiteral("请记牢这个密码：密码不保存在任何地方，忘记后文档无法找回。"), this);
    warning->setObjectName(QStringLiteral("passwordWarning"));
    warning->setWordWrap(true);
    layout->addWidget(warning);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("passwordHint"));
    layout->addWidget(m_hint);

    auto* row = new QHBoxLayout;
    auto* clear = new QPushButton(QStringLiteral("清除密码"), this);
    clear->setObjectName(QStringLiteral("clearPasswordButton"));
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(clear);
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(cancel);
    layout->addLayout(row);

    // done with ClearPassword makes exec() return that value, which the caller can tell apart from
    // Accepted and Rejected.
    connect(clear, &QPushButton::clicked, this, [this] { done(ClearPassword); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // confirmed() is checked again here, so accept never runs on unequal or empty fields,
        // whatever set off the click.
        if (confirmed())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_password, &QLineEdit::textChanged, this, &PasswordDialog::updateState);
    connect(m_confirm, &QLineEdit::textChanged, this, &PasswordDialog::updateState);
    // Run once so the dialog opens with 确定 disabled, since both fields start empty.
    updateState();
}

QString PasswordDialog::password() const {
    return m_password->text();
}

bool PasswordDialog::confirmed() const {
    return !m_password->text().isEmpty() && m_password->text() == m_confirm->text();
}

void PasswordDialog::updateState() {
    m_ok->setEnabled(confirmed());
    // Said once the second field has gone wrong, not while it is still on
    // its way to the first one.
    const QString first = m_password->text();
    const QString second = m_confirm->text();
    // The hint shows once the second entry can no longer grow into the first. With the first field
    // "abcd", a second field of "ab" shows nothing, while "abx" or "abcde" shows the hint.
    if (!second.isEmpty() && second != first && (!first.startsWith(second) || second.size() >= first.size()))
        m_hint->setText(QStringLiteral("两次输入的密码不一致。"));
    else
        m_hint->clear();
}

} // namespace yz::editor
