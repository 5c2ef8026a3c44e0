#pragma once

#include "server_settings.h"

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace yz {
class Prompter;
}

namespace yz::ftpd {

class FtpServer;

// The server's settings window: the fields the set-up instructions name,
// start and stop, and the log. Starting saves the settings first, so 砚舟
// reads the port in use from the same file.
class ServerWindow : public QWidget {
    Q_OBJECT
public:
    using FolderChooser = std::function<std::optional<QString>(const QString& current)>;

    ServerWindow(const QString& configFile, Prompter& prompter, FolderChooser chooseFolder,
                 QWidget* parent = nullptr);
    ~ServerWindow() override;

    FtpServer* server() const { return m_server; }

    // Saves the form; false (and the reason shown) when it is not complete.
    bool saveSettings();
    // Saves and starts; offers another port when the chosen one is refused.
    bool startServer();
    void stopServer();

private:
    void buildForm();
    void showSettings(const ServerSettings& settings);
    std::optional<ServerSettings> settingsFromForm(QString* problem);
    void appendLog(const QString& line);
    void updateState();

    QString m_configFile;
    Prompter& m_prompter;
    FolderChooser m_chooseFolder;
    ServerSettings m_saved;
    FtpServer* m_server;

    QSpinBox* m_port = nullptr;
    QComboBox* m_address = nullptr;
    QSpinBox* m_maxConnections = nullptr;
    QLineEdit* m_account = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_welcome = nullptr;
    QLineEdit* m_goodbye = nullptr;
    QLineEdit* m_folder = nullptr;
    QCheckBox* m_upload = nullptr;
    QCheckBox* m_download = nullptr;
    QCheckBox* m_createFolder = nullptr;
    QCheckBox* m_remove = nullptr;
    QCheckBox* m_rename = nullptr;
    QCheckBox* m_list = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_state = nullptr;
    QPlainTextEdit* m_log = nullptr;
};

} // namespace yz::ftpd
