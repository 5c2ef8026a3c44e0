/*
 * Edits the cloud endpoint kept in the settings file, and can try a login with the values as
 * typed. The constructor loads the file into m_saved and fills the form from it. endpoint() lays
 * the form's fields over m_saved, so values the form has no field for, such as the two timeouts,
 * go back unchanged. testConnection logs in on a worker thread and hands only the outcome back to
 * the GUI thread. accept saves before the dialog closes, and it keeps the dialog open when saving
 * fails.
 */
#include "cloud_settings_dialog.h"

#include "cloud_settings.h"
#include "ftp_client.h"
#include "platform/prompter.h"
#include "webdav_client.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

namespace yz::transfer {

CloudSettingsDialog::CloudSettingsDialog(const QString& settingsFile, Prompter* prompter, QWidget* parent)
    : QDialog(parent), m_file(settingsFile), m_prompter(prompter), m_host(new QLineEdit(this)),
      m_port(new QSpinBox(this)), m_user(new QLineEdit(this)), m_password(new QLineEdit(this)),
      m_passive(new QCheckBox(QStringLiteral("被动模式"), this)),
      m_requireTls(new QCheckBox(QStringLiteral("必须加密传输（TLS）"), this)), m_caFile(new QLineEdit(this)),
      m_webdav(new QLineEdit(this)), m_test(new QPushButton(QStringLiteral("测试连接"), this)),
      m_result(new QLabel(this)) {
    setObjectName(QStringLiteral("云备份设置"));
    setWindowTitle(QStringLiteral("云备份设置"));
    m_host->setObjectName(QStringLiteral("服务器地址"));
    m_port->setObjectName(QStringLiteral("端口"));
    m_user->setObjectName(QStringLiteral("用户名"));
    m_password->setObjectName(QStringLiteral("密码"));
    m_password->setEchoMode(QLineEdit::Password);
    m_caFile->setObjectName(QStringLiteral("证书文件"));
    m_caFile->setPlaceholderText(QStringLiteral("可不填；服务器用自签证书时填写其证书文件（PEM）"));
    // Wide enough to show the whole placeholder hint, plus 24 pixels of margin.
    m_caFile->setMinimumWidth(m_caFile->fontMetrics().horizontalAdvance(m_caFile->placeholderText()) + 24);
    m_webdav->setObjectName(QStringLiteral("WebDAV地址"));
    m_webdav->setPlaceholderText(QStringLiteral("可不填；如 https://dav.jianguoyun.com/dav/"));
    // The same 1..65535 range that load accepts, so any loaded port can be shown as it is.
    m_port->setRange(1, 65535);
    m_result->setObjectName(QStringLiteral("测试结果"));

    // m_saved keeps every loaded value, including those the form never shows; endpoint() starts
    // from it.
    m_saved = CloudSettings::load(settingsFile);
    const FtpEndpoint& saved = m_saved;
    m_host->setText(saved.host);
    m_port->setValue(saved.port);
    m_user->setText(saved.user);
    m_password->setText(saved.password);
    m_passive->setChecked(saved.passive);
    m_requireTls->setChecked(saved.requireTls);
    m_caFile->setText(saved.caFile);
    m_webdav->setText(saved.webdavUrl);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("服务器地址："), m_host);
    form->addRow(QStringLiteral("端口："), m_port);
    form->addRow(QStringLiteral("用户名："), m_user);
    form->addRow(QStringLiteral("密码："), m_password);
    form->addRow(m_passive);
    form->addRow(m_requireTls);
    form->addRow(QStringLiteral("证书文件："), m_caFile);
    form->addRow(QStringLiteral("WebDAV地址："), m_webdav);
    form->addRow(m_test, m_result);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    form->addRow(buttons);
    // accepted reaches the overriding accept, which saves before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &CloudSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CloudSettingsDialog::reject);
    connect(m_test, &QPushButton::clicked, this, &CloudSettingsDialog::testConnection);
}

FtpEndpoint CloudSettingsDialog::endpoint() const {
    // Starting from m_saved carries over connectTimeoutSeconds and stallTimeoutSeconds, which have
    // no field here.
    FtpEndpoint endpoint = m_saved;
    endpoint.host = m_host->text().trimmed();
    endpoint.port = static_cast<quint16>(m_port->value());
    // User and password are taken exactly as typed, while host, certificate path and WebDAV
    // address are trimmed.
    endpoint.user = m_user->text();
    endpoint.password = m_password->text();
    endpoint.passive = m_passive->isChecked();
    endpoint.requireTls = m_requireTls->isChecked();
    endpoint.caFile = m_caFile->text().trimmed();
    endpoint.webdavUrl = m_webdav->text().trimmed();
    return endpoint;
}

void CloudSettingsDialog::testConnection() {
    // The button stays disabled until the result comes back, so only one test runs at a time.
    m_test->setEnabled(false);
    m_result->setText(QStringLiteral("正在连接…"));
    // The endpoint is copied into the thread by value, so edits made while the test runs do not
    // reach it.
    const FtpEndpoint target = endpoint();
    // The QPointer becomes null if the dialog is destroyed before the login ends, and the result
    // is then dropped.
    QPointer<CloudSettingsDialog> self(this);
    // The login runs off the GUI thread; only its result comes back here.
    QThread* thread = QThread::create([target, self] {
        std::unique_ptr<RemoteStore> store;
        // An empty WebDAV address means FTP; any other address means WebDAV.
        if (target.webdavUrl.isEmpty())
            store = std::make_unique<FtpClient>(target);
        else
            store = std::make_unique<WebDavClient>(target);
        RemoteStore& client = *store;
        const bool connected = client.connect();
        // A refused TLS requirement gets its own message in place of the client's last error.
        const QString error = client.tlsRefused()
                                  ? QStringLiteral("服务器不提供加密传输（TLS），而设置要求加密传输")
                                  : client.lastError();
        // Queued on qApp, which lives on the GUI thread, so the widgets are touched only there.
        QMetaObject::invokeMethod(
            qApp,
            [self, connected, error] {
                if (!self)
                    return;
                self->m_test->setEnabled(true);
                self->m_result->setText(
                    connected ? QStringLiteral("连接成功")
                              : QStringLiteral("连接FTP服务器失败") +
                                    (error.isEmpty() ? QString() : QStringLiteral("：") + error));
                // Emitted after the label is set, so a listener that calls testResult() sees the
                // new text.
                Q_EMIT self->testFinished(connected);
            },
            Qt::QueuedConnection);
    });
    // The thread object deletes itself once the login lambda returns.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

QString CloudSettingsDialog::testResult() const {
    return m_result->text();
}

void CloudSettingsDialog::accept() {
    QString error;
    // When saving fails, the author is told why and the dialog stays open with the typed values
    // still in it.
    if (!CloudSettings::save(m_file, endpoint(), &error)) {
        MessageRequest request;
        request.text = QStringLiteral("无法保存云备份设置：") + error;
        m_prompter->message(request);
        return;
    }
    // The dialog closes only after the settings were written.
    QDialog::accept();
}

} // namespace yz::transfer
