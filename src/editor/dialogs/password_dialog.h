#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace yz::editor {

// "密码设置": the password typed twice, with "清除密码", "确定" and "取消".
// Nothing can open the document without the password, so a typo must not
// slip through: "确定" waits until both fields hold the same password.
// Its result is QDialog::Accepted, QDialog::Rejected or ClearPassword.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClearPassword = 2;

    explicit PasswordDialog(QWidget* parent = nullptr);

    QString password() const;
    // Both fields hold the same password, and it is not empty.
    bool confirmed() const;

    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* confirmField() const { return m_confirm; }
    QLabel* hintLabel() const { return m_hint; }
    QPushButton* okButton() const { return m_ok; }

private:
    void updateState();

    QLineEdit* m_password;
    QLineEdit* m_confirm;
    QLabel* m_hint;
    QPushButton* m_ok;
};

} // namespace yz::editor
