#pragma once

#include "ftp_endpoint.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace yz {
class Prompter;
}

namespace yz::transfer {

// "云备份设置…": where the cloud backup goes. The password is kept in the
// settings file, readable by the author's account only.
class CloudSettingsDialog : public QDialog {
    Q_OBJECT
public:
    CloudSettingsDialog(const QString& settingsFile, Prompter* prompter, QWidget* parent = nullptr);

    FtpEndpoint endpoint() const;
    // "测试连接": logs in on a thread of its own; the result shows in the dialog.
    void testConnection();
    QString testResult() const;

Q_SIGNALS:
    void testFinished(bool connected);

public:
    void accept() override;

private:
    QString m_file;
    Prompter* m_prompter;
    FtpEndpoint m_saved; // keeps what the dialog does not show (time-outs)
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QCheckBox* m_passive;
    QCheckBox* m_requireTls;
    QLineEdit* m_caFile;
    QLineEdit* m_webdav;
    QPushButton* m_test;
    QLabel* m_result;
};

} // namespace yz::transfer
