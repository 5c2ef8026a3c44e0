#pragma once

#include <QDialog>

class QLineEdit;

namespace yz::editor {

// "密码设置": a password field with "清除密码", "确定" and "取消".
// Its result is QDialog::Accepted, QDialog::Rejected or ClearPassword.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClearPassword = 2;

    explicit PasswordDialog(QWidget* parent = nullptr);

    QString password() const;
    QLineEdit* passwordField() const { return m_password; }

private:
    QLineEdit* m_password;
};

} // namespace yz::editor
