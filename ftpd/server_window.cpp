/*
 * Builds the settings window and fills it from the settings file. It turns the edited form back
 * into settings that are validated, hashed and saved before the server starts. m_saved holds the
 * last loaded or saved settings. The form starts from it, settingsFromForm copies it so fields the
 * form lacks survive, and a successful save replaces it and refreshes the form. The server's log
 * lines and running state reach the window through connected signals.
 */
#include "server_window.h"

#include "ftp_server.h"
#include "password_hash.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace yz::ftpd {

namespace {

// Gives the widget an object name and returns the same pointer, so creation and naming fit in one
// expression.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

QCheckBox* rightBox(const char* text, const char* name) {
    return named(new QCheckBox(QString::fromUtf8(text)), name);
}

// Every message from this window carries the same caption, and buttons default to Ok.
MessageRequest request(const QString& text, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok) {
    MessageRequest message;
    message.text = text;
    message.caption = QStringLiteral("FTP本地服务器");
    message.icon = icon;
    message.buttons = buttons;
    return message;
}

} // namespace

// m_saved is loaded in the initializer list, before buildForm and showSettings use it. The server
// is created as a child of the window, so Qt deletes it along with the window.
ServerWindow::ServerWindow(const QString& configFile, Prompter& prompter, FolderChooser chooseFolder,
                           QWidget* parent)
    : QWidget(parent), m_configFile(configFile), m_prompter(prompter),
      m_chooseFolder(std::move(chooseFolder)), m_saved(ServerSettings::load(configFile)),
      m_server(new FtpServer(this)) {
    setWindowTitle(QStringLiteral("FTP本地服务器"));
    buildForm();
    showSettings(m_saved);
    connect(m_server, &FtpServer::logLine, this, &ServerWindow::appendLog);
    connect(m_server, &FtpServer::runningChanged, this, &ServerWindow::updateState);
    updateState();
}

ServerWindow::~ServerWindow() {
    // Cuts the server's connections to this window first, so nothing the server emits while the
    // window is being torn down calls appendLog or updateState on it.
    m_server->disconnect(this);
}

void ServerWindow::buildForm() {
    auto* settingsBox = new QGroupBox(QStringLiteral("服务设置"));
    auto* form = new QFormLayout(settingsBox);
    m_port = named(new QSpinBox, "端口框");
    // The range starts at 1, so the form cannot choose port 0, which --port accepts.
    m_port->setRange(1, 65535);
    // This machine only unless the author opens the server to the network.
    m_address = named(new QComboBox, "监听地址框");
    // The box is editable so any address can be typed. The two items are only common choices, and
    // settingsFromForm checks whatever text is entered.
    m_address->setEditable(true);
    m_address->addItems({QStringLiteral("127.0.0.1"), QStringLiteral("0.0.0.0")});
    m_address->setToolTip(
        QStringLiteral("127.0.0.1：只有本机可以连接（推荐）；0.0.0.0：局域网内的其他电脑也可以连接"));
    m_maxConnections = named(new QSpinBox, "最大连接数框");
    m_maxConnections->setRange(1, 999);
    m_account = named(new QLineEdit, "账户框");
    m_password = named(new QLineEdit, "密码框");
    m_password->setEchoMode(QLineEdit::Password);
    m_welcome = named(new QLineEdit, "欢迎信息框");
    m_goodbye = named(new QLineEdit, "退出信息框");
    m_folder = named(new QLineEdit, "访问目录框");
    auto* browse = named(new QPushButton(QStringLiteral("浏览…")), "浏览按钮");
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    form->addRow(QStringLiteral("端口："), m_port);
    form->addRow(QStringLiteral("监听地址："), m_address);
    form->addRow(QStringLiteral("最大连接数："), m_maxConnections);
    form->addRow(QStringLiteral("账户："), m_account);
    form->addRow(QStringLiteral("密码："), m_password);
    form->addRow(QStringLiteral("欢迎信息："), m_welcome);
    form->addRow(QStringLiteral("退出信息："), m_goodbye);
    form->addRow(QStringLiteral("访问目录："), folderRow);

    auto* rightsBox = new QGroupBox(QStringLiteral("账户权限"));
    auto* rights = new QGridLayout(rightsBox);
    m_upload = rightBox("上传", "上传权限");
    m_download = rightBox("下载", "下载权限");
    m_createFolder = rightBox("创建目录", "创建目录权限");
    m_remove = rightBox("删除", "删除权限");
    m_rename = rightBox("重命名", "重命名权限");
    m_list = rightBox("列表", "列表权限");
    const QList<QCheckBox*> boxes = {m_upload, m_download, m_createFolder, m_remove, m_rename, m_list};
    // i / 3 and i % 3 lay the six boxes out in two rows of three. For example, the fourth box (i =
    // 3) goes to row 1, column 0.
    for (int i = 0; i < boxes.size(); ++i)
        rights->addWidget(boxes.at(i), i / 3, i % 3);

    m_start = named(new QPushButton(QStringLiteral("启动服务")), "启动按钮");
    m_stop = named(new QPushButton(QStringLiteral("停止服务")), "停止按钮");
    auto* save = named(new QPushButton(QStringLiteral("保存设置")), "保存按钮");
    m_state = named(new QLabel, "状态标签");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addWidget(save);
    buttons->addStretch(1);
    buttons->addWidget(m_state);

    m_log = named(new QPlainTextEdit, "日志框");
    m_log->setReadOnly(true);
    // The log keeps at most 5000 lines, dropping the oldest as new ones arrive.
    m_log->setMaximumBlockCount(5000);
    auto* logBox = new QGroupBox(QStringLiteral("日志"));
    (new QVBoxLayout(logBox))->addWidget(m_log);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settingsBox);
    layout->addWidget(rightsBox);
    layout->addLayout(buttons);
    layout->addWidget(logBox, 1);
    resize(560, 640);

    connect(browse, &QPushButton::clicked, this, [this] {
        // The current text is passed to the chooser as its starting point. When the chooser
        // returns no folder, the field stays unchanged.
        if (const std::optional<QString> folder = m_chooseFolder(m_folder->text()))
            m_folder->setText(QDir::toNativeSeparators(*folder));
    });
    connect(m_start, &QPushButton::clicked, this, &ServerWindow::startServer);
    connect(m_stop, &QPushButton::clicked, this, &ServerWindow::stopServer);
    connect(save, &QPushButton::clicked, this, [this] {
        if (saveSettings())
            appendLog(m_server->isRunning() ? QStringLiteral("设置已保存，重新启动服务后生效")
                                            : QStringLiteral("设置已保存"));
    });
}

void ServerWindow::showSettings(const ServerSettings& s) {
    m_port->setValue(s.port);
    m_address->setCurrentText(s.address);
    m_maxConnections->setValue(s.maxConnections);
    m_account->setText(s.account);
    // The password field is always emptied. The placeholder only tells whether a hash is stored,
    // because the hash cannot be shown as a password.
    m_password->clear();
    m_password->setPlaceholderText(s.passwordHash.isEmpty() ? QStringLiteral("尚未设置")
                                                            : QStringLiteral("已设置（留空则保持不变）"));
    m_welcome->setText(s.welcome);
    m_goodbye->setText(s.goodbye);
    // An unset folder is shown as the home folder, so saving the form afterwards stores that path
    // explicitly.
    m_folder->setText(QDir::toNativeSeparators(s.effectiveFolder()));
    m_upload->setChecked(s.rights.upload);
    m_download->setChecked(s.rights.download);
    m_createFolder->setChecked(s.rights.createFolder);
    m_remove->setChecked(s.rights.remove);
    m_rename->setChecked(s.rights.rename);
    m_list->setChecked(s.rights.list);
}

// Returns the settings, or sets *problem (which must point to a string) and returns nullopt. The
// checks run in order and the first failure wins.
std::optional<ServerSettings> ServerWindow::settingsFromForm(QString* problem) {
    ServerSettings s = m_saved; // keeps the time limits and the stored hash
    s.port = quint16(m_port->value());
    s.address = m_address->currentText().trimmed();
    // A name is not resolved here, so only a literal IPv4 or IPv6 address passes; an empty field
    // fails too.
    if (QHostAddress(s.address).isNull()) {
        *problem = QStringLiteral("监听地址“%1”不是有效的IP地址").arg(s.address);
        return std::nullopt;
    }
    s.maxConnections = m_maxConnections->value();
    s.account = m_account->text().trimmed();
    s.welcome = m_welcome->text();
    s.goodbye = m_goodbye->text();
    s.folder = QDir::fromNativeSeparators(m_folder->text().trimmed());
    s.rights = {m_upload->isChecked(), m_download->isChecked(), m_createFolder->isChecked(),
                m_remove->isChecked(), m_rename->isChecked(),   m_list->isChecked()};
    if (!ServerSettings::isValidAccount(s.account)) {
        *problem = QStringLiteral("账户只能使用1到64个英文字母、数字或 . _ - @");
        return std::nullopt;
    }
    // A typed password is hashed anew. An empty field keeps the stored hash and is refused only
    // when no hash exists yet.
    if (!m_password->text().isEmpty()) {
        s.passwordHash = PasswordHash::make(m_password->text());
        if (s.passwordHash.isEmpty()) {
            *problem = QStringLiteral("无法生成密码散列");
            return std::nullopt;
        }
    } else if (s.passwordHash.isEmpty()) {
        *problem = QStringLiteral("请设置密码");
        return std::nullopt;
    }
    // The check goes through effectiveFolder, so an empty field checks the home folder.
    if (!QFileInfo(s.effectiveFolder()).isDir()) {
        *problem = QStringLiteral("访问目录“%1”不存在").arg(m_folder->text());
        return std::nullopt;
    }
    return s;
}

bool ServerWindow::saveSettings() {
    QString problem;
    const std::optional<ServerSettings> settings = settingsFromForm(&problem);
    if (!settings) {
        m_prompter.message(request(problem, MessageIcon::Warning));
        return false;
    }
    // The file is written before m_saved changes, so a failed save leaves m_saved and the form
    // untouched.
    if (!settings->save(m_configFile, &problem)) {
        m_prompter.message(request(QStringLiteral("无法保存设置文件“%1”：%2").arg(m_configFile, problem),
                                   MessageIcon::Critical));
        return false;
    }
    m_saved = *settings;
    // Refilling the form clears the typed password and updates its placeholder now that a hash is
    // stored.
    showSettings(m_saved);
    return true;
}

bool ServerWindow::startServer() {
    if (!saveSettings())
        return false;
    QString error;
    // The server receives m_saved, which at this point matches the file just written.
    const FtpServer::Failure failure = m_server->start(m_saved, &error);
    if (failure == FtpServer::Failure::None)
        return true;
    appendLog(error);
    // Only a forbidden or busy port leads to the offer of another port. Any other failure is
    // shown, and starting ends here.
    if (failure != FtpServer::Failure::PortForbidden && failure != FtpServer::Failure::PortInUse) {
        m_prompter.message(request(error, MessageIcon::Warning));
        return false;
    }
    // The search starts at 2121 for a port below 1024, and otherwise one above the chosen port.
    // For example, 21 gives 2121 and 8021 gives 8022. A result of 0 is treated as no free port.
    const quint16 other = FtpServer::freePortFrom(m_saved.port < 1024 ? 2121 : quint16(m_saved.port + 1));
    if (other == 0) {
        m_prompter.message(request(error, MessageIcon::Warning));
        return false;
    }
    const QString question = error + QStringLiteral("。\n是否改用端口%1启动服务？\n"
                                                    "砚舟的本地FTP上传和下载会使用这里保存的端口。")
                                         .arg(other);
    if (m_prompter.message(request(question, MessageIcon::Question, MessageButtons::YesNo)) != Answer::Yes)
        return false;
    // The new port goes into the form, and startServer runs again, saving that port to the file
    // before starting. If that port is refused too, the user is asked again.
    m_port->setValue(other);
    return startServer();
}

void ServerWindow::stopServer() {
    m_server->stop();
}

void ServerWindow::appendLog(const QString& line) {
    // Each line is prefixed with the local time, for example 14:03:09.
    m_log->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss ")) + line);
}

void ServerWindow::updateState() {
    const bool running = m_server->isRunning();
    // Start and Stop are always enabled opposite to each other, following the server's running
    // state.
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
    m_state->setText(running ? QStringLiteral("服务运行中（端口 %1）").arg(m_server->port())
                             : QStringLiteral("服务已停止"));
}

} // namespace yz::ftpd
