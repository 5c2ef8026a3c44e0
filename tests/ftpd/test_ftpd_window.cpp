/*
 * Tests the FTP server's settings window through its named controls: the defaults it shows, saving
 * that stores only a password hash and refuses incomplete or bad input, and what happens when the
 * configured port cannot be used. Before each test, init gives a fresh temporary folder and config
 * path and clears the scripted prompter. The tests queue the prompter's answers to stand for the
 * author's replies, and they compare the messages it recorded. The window's third constructor
 * argument answers the folder browser, and returning nullopt stands for no folder chosen.
 */
#include "ftp_server.h"
#include "password_hash.h"
#include "platform/scripted_prompter.h"
#include "server_settings.h"
#include "server_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace yz;
using namespace yz::ftpd;

namespace {

// Looks a control up by object name and aborts the run with qFatal when it is absent, so a renamed
// control stops the tests at once instead of leading to a null dereference.
template <typename T> T* child(QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(QString::fromUtf8(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

} // namespace

class TestFtpdWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function; resetting the pointer deletes the previous temporary
    // folder, so a config saved by one test is never read by the next.
    void init() {
        m_dir.reset(new QTemporaryDir);
        m_config = m_dir->filePath(QStringLiteral("FTP本地服务器.ini"));
        m_prompter.clear();
    }

    // No config file exists yet, so every value here is a built-in default.
    void defaultsAreWhatTheInstructionsExpect() {
        ServerWindow window(m_config, m_prompter, [](const QString&) { return std::nullopt; });
        QCOMPARE(window.windowTitle(), QStringLiteral("FTP本地服务器"));
        QCOMPARE(child<QSpinBox>(window, "端口框")->value(), 21);
        QCOMPARE(child<QSpinBox>(window, "最大连接数框")->value(), 10);
        // The field may show native separators, so both sides are compared in the same form.
        QCOMPARE(QDir::fromNativeSeparators(child<QLineEdit>(window, "访问目录框")->text()),
                 QDir::homePath());
        for (const char* right :
             {"上传权限", "下载权限", "创建目录权限", "删除权限", "重命名权限", "列表权限"})
            QVERIFY2(child<QCheckBox>(window, right)->isChecked(), right);
        QVERIFY(child<QPushButton>(window, "启动按钮")->isEnabled());
        QVERIFY(!child<QPushButton>(window, "停止按钮")->isEnabled());
    }

    void savingKeepsOnlyAHash() {
        ServerWindow window(m_config, m_prompter, [this](const QString&) { return m_dir->path(); });
        child<QLineEdit>(window, "账户框")->setText(QStringLiteral("inkfan"));
        // With an account but no password, saving is refused with one message and no config file
        // is created.
        QVERIFY(!window.saveSettings());
        QCOMPARE(m_prompter.messageTexts(), QStringList{QStringLiteral("请设置密码")});
        QVERIFY(!QFile::exists(m_config));

        child<QLineEdit>(window, "密码框")->setText(QStringLiteral("123456"));
        // The click asks the folder lambda, which returns the temporary folder; the saved folder
        // is checked against that path further down.
        child<QPushButton>(window, "浏览按钮")->click();
        child<QCheckBox>(window, "删除权限")->setChecked(false);
        child<QLineEdit>(window, "欢迎信息框")->setText(QStringLiteral("你好, 作者"));
        QVERIFY(window.saveSettings());
        // A successful save empties the password field, and the file on disk holds no trace of the
        // plain text.
        QVERIFY(child<QLineEdit>(window, "密码框")->text().isEmpty());
        QFile file(m_config);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("123456"));
        const ServerSettings saved = ServerSettings::load(m_config);
        QCOMPARE(saved.account, QStringLiteral("inkfan"));
        QVERIFY(PasswordHash::verify(saved.passwordHash, QStringLiteral("123456")));
        QCOMPARE(saved.folder, m_dir->path());
        QCOMPARE(saved.welcome, QStringLiteral("你好, 作者"));
        QVERIFY(!saved.rights.remove && saved.rights.upload);

        // An empty password field keeps the stored one.
        child<QLineEdit>(window, "账户框")->setText(QStringLiteral("author2"));
        QVERIFY(window.saveSettings());
        QCOMPARE(ServerSettings::load(m_config).passwordHash, saved.passwordHash);
        // An account with a space is refused, and the earlier account stays on disk, so a refused
        // save writes nothing.
        child<QLineEdit>(window, "账户框")->setText(QStringLiteral("坏 名字"));
        QVERIFY(!window.saveSettings());
        QCOMPARE(ServerSettings::load(m_config).account, QStringLiteral("author2"));
    }

    void aRefusedPortIsReplacedWhenTheAuthorAgrees_data() {
        QTest::addColumn<bool>("agree");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void aRefusedPortIsReplacedWhenTheAuthorAgrees() {
        QFETCH(bool, agree);
        QTcpServer occupant;
        // Port 0 lets the system pick a free port; keeping `occupant` listening holds that port
        // taken for the whole test.
        QVERIFY(occupant.listen(QHostAddress::Any, 0));
        const quint16 taken = occupant.serverPort();
        ServerSettings settings;
        settings.account = QStringLiteral("inkfan");
        settings.passwordHash = PasswordHash::make(QStringLiteral("123456"));
        settings.folder = m_dir->path();
        settings.address = QStringLiteral("127.0.0.1");
        settings.port = taken;
        QVERIFY(settings.save(m_config));

        ServerWindow window(m_config, m_prompter, [](const QString&) { return std::nullopt; });
        // The answer is queued before the click because the question is asked while the click is
        // being handled.
        m_prompter.queueAnswer(agree ? Answer::Yes : Answer::No);
        child<QPushButton>(window, "启动按钮")->click();
        const QStringList shown = m_prompter.messageTexts();
        // Exactly one message: the question, with no further error after it.
        QCOMPARE(shown.size(), 1);
        QVERIFY2(
            shown.front().startsWith(QStringLiteral("端口%1已被其他程序占用。\n是否改用端口").arg(taken)),
            qPrintable(shown.front()));
        QCOMPARE(m_prompter.shown().front().message.buttons, MessageButtons::YesNo);
        const QString log = child<QPlainTextEdit>(window, "日志框")->toPlainText();
        QVERIFY(log.contains(QStringLiteral("端口%1已被其他程序占用").arg(taken)));
        // Declining leaves the server stopped and the saved port unchanged.
        if (!agree) {
            QVERIFY(!window.server()->isRunning());
            QCOMPARE(ServerSettings::load(m_config).port, taken);
            return;
        }
        QVERIFY(window.server()->isRunning());
        const quint16 now = window.server()->port();
        QVERIFY(now != taken);
        // The port in use is the saved one, which 砚舟 reads.
        QCOMPARE(ServerSettings::load(m_config).port, now);
        QCOMPARE(child<QSpinBox>(window, "端口框")->value(), int(now));
        // While the server runs, the start button is disabled; the stop button then stops it and
        // logs that.
        QVERIFY(!child<QPushButton>(window, "启动按钮")->isEnabled());
        child<QPushButton>(window, "停止按钮")->click();
        QVERIFY(!window.server()->isRunning());
        QVERIFY(
            child<QPlainTextEdit>(window, "日志框")->toPlainText().contains(QStringLiteral("FTP服务已停止")));
    }

    void port21AsAnOrdinaryUser() {
        // Root may bind port 21, so this case only means something for an ordinary user.
        if (::geteuid() == 0)
            QSKIP("root may use port 21; test_ftpd_window_as_user runs this as an ordinary user");
        {
            // The probe lives in its own block, so its socket is closed and port 21 is free again
            // before the window tries it.
            QTcpServer probe;
            if (probe.listen(QHostAddress::Any, 21))
                QSKIP("this machine lets anyone use port 21");
        }
        ServerSettings settings;
        settings.account = QStringLiteral("inkfan");
        settings.passwordHash = PasswordHash::make(QStringLiteral("123456"));
        settings.folder = m_dir->path();
        settings.address = QStringLiteral("127.0.0.1");
        QVERIFY(settings.save(m_config));
        ServerWindow window(m_config, m_prompter, [](const QString&) { return std::nullopt; });
        // The saved settings never set a port, so the window falls back to 21.
        QCOMPARE(child<QSpinBox>(window, "端口框")->value(), 21);
        m_prompter.queueAnswer(Answer::Yes);
        QVERIFY(window.startServer());
        const QString question = m_prompter.messageTexts().value(0);
        QVERIFY2(question.startsWith(QStringLiteral("端口21需要管理员权限才能使用")), qPrintable(question));
        QVERIFY(question.contains(QStringLiteral("是否改用端口%1启动服务？").arg(window.server()->port())));
        // The substitute port offered is 2121 or higher, and it is written back to the config.
        QVERIFY(window.server()->port() >= 2121);
        QCOMPARE(ServerSettings::load(m_config).port, window.server()->port());
    }

private:
    // Recreated by init for each test; owns the folder that holds the config file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_config;
    // Holds queued answers and inputs and records each message shown; init clears it.
    ScriptedPrompter m_prompter;
};

QTEST_MAIN(TestFtpdWindow)
#include "test_ftpd_window.moc"
