/*
 * Turns the menu's backup commands into transfers. Each command first gathers what it needs (the
 * cloud settings and an account, or the local server's login, read from files or asked for through
 * the prompter), builds a TransferPlan and hands it to start. start adds the data folder's paths,
 * runs a TransferWorker and shows a progress window; the worker's outcome comes back to finish,
 * which renames the sheet, shows the route's message and emits transferEnded. The two Routes hold
 * what differs between cloud and local server. All workers share one BooksArchive, and shutdown
 * cancels and waits for those still running.
 */
#include "transfer_commands.h"

#include "cloud_settings.h"
#include "cloud_settings_dialog.h"
#include "platform/log_categories.h"
#include "platform/prompter.h"
#include "server_settings.h"
#include "transfer_progress_window.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QProcess>
#include <QWidget>
#include <algorithm>

namespace yz::transfer {

// How each field is used: cloud chooses between notify and a modal message in tell, and the
// progress window's modality in start. remoteBase becomes the plan's remoteBase. The sheet texts
// go to the sheet renamer on success, and the failure texts head finish's messages.
struct TransferCommands::Route {
    bool cloud;
    QString remoteBase;
    QString connectFailed;
    QString uploadSheet;
    QString uploadFailed;
    QString downloadSheet;
    QString downloadFailed;
};

namespace {

// Built on the first call and returned by address, so a lambda can keep the pointer for as long as
// the program runs.
const TransferCommands::Route* cloudRoute() {
    static const TransferCommands::Route route{true,
                                               QStringLiteral("WEB/beifen/"),
                                               QStringLiteral("连接FTP服务器失败"),
                                               QStringLiteral("正在上传云备份：已上传"),
                                               QStringLiteral("上传失败"),
                                               QStringLiteral("正在从云备份下载：已下载"),
                                               QStringLiteral("下载失败")};
    return &route;
}

const TransferCommands::Route* localRoute() {
    static const TransferCommands::Route route{
        false,
        QStringLiteral("beifen/"),
        QStringLiteral("连接本地服务器失败，请设置砚舟文件夹内的FTP本地服务器！"),
        QStringLiteral("正在上传本地FTP备份：已上传"),
        QStringLiteral("上传备份失败！"),
        QStringLiteral("正在从本地FTP备份下载：已完成"),
        QStringLiteral("下载备份失败！")};
    return &route;
}

// Shown by both takeCloudAccount and takeLocalLogin when the account fails its check.
const QString InvalidAccount =
    QStringLiteral("账号只能由1到64个英文字母、数字、“.”、“_”或“-”组成，且不能只有“.”。");

// Said after the route's connection failure text.
const QString TlsUnavailable =
    QStringLiteral("：服务器不提供加密传输（TLS），而设置要求加密传输，因此没有登录，也没有发送任何数据。");

// Follows the cloud route's connection failure text when neither an FTP host nor a WebDAV address
// is set.
const QString NoCloudSettings =
    QStringLiteral("还没有设置云服务器：请先在“云存 › 云备份设置…”中填写服务器地址、账号和密码。");

MessageRequest messageOf(const QString& text) {
    MessageRequest request;
    request.text = text;
    return request;
}

// Starts the program with no arguments and its own folder as working directory; the result says
// only whether it could be started.
bool startDetached(const QString& program) {
    return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}

} // namespace

// m_resolveLocal and m_startProgram default to the real lookup and launcher; the setters replace
// them.
TransferCommands::TransferCommands(const DataDir& dataDir, Prompter* prompter, SheetRenamer renameSheet,
                                   QWidget* window, QObject* parent)
    : QObject(parent), m_dataDir(dataDir), m_prompter(prompter), m_renameSheet(std::move(renameSheet)),
      m_window(window), m_archive(std::make_shared<BooksArchive>()),
      m_resolveLocal(&TransferCommands::firstLocalIPv4), m_startProgram(&startDetached) {
    // Registering the two types lets the worker's signals carry them through queued connections
    // across threads.
    qRegisterMetaType<TransferStage>();
    qRegisterMetaType<TransferOutcome>();
}

// shutdown must run before the child workers are deleted with this object.
TransferCommands::~TransferCommands() {
    shutdown();
}

// The eight steps shown by startLocalServer, joined with CRLF into one message text.
QString TransferCommands::setupInstructions() {
    return QStringList{
        QStringLiteral("1、端口请不要更改，为默认21，更改后将无法连接成功。"),
        QStringLiteral("2、最大连接数可以随意更改，但最好控制在两位数之内，如10等。"),
        QStringLiteral(
            "3、账户和密码可以随意更改，注意账户是英文名称，密码则可以是英文名称和数字，或是二者结合。"),
        QStringLiteral("4、欢迎信息和退出信息随意更改，亦或不改，不作要求。"),
        QStringLiteral("5、访问目录可以随意设定，也可以不设定，默认为D:\\，也可以改成D:\\新建文件夹\\"),
        QStringLiteral(
            "6、账户权限建议全部开启，至少需要开启上传和下载、创建目录三项，否则运行会出错，建议全开。"),
        QStringLiteral(
            "7、最后一步，直接启动服务，然后在砚舟软件上点击云存-本地FTP上传，或点击云存-本地FTP下载，将设"
            "定的账号和密码输入进输入框内，便可上传至本地FTP服务器。"),
        QStringLiteral("8、FTP本地服务器仅需设置一次，下次直接开启服务就行了，本地FTP上传和下载后续也无需设置"
                       "，提示：若账"
                       "户密码更改需重新设置。"),
    }
        .join(QStringLiteral("\r\n"));
}

namespace {

// The program file of every process, through its /proc/<pid>/exe link: the
// kernel's short name is cut at 15 bytes and says nothing of the extension.
QStringList runningProgramFiles() {
    QStringList files;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool number = false;
        // Only number-named entries are processes; names such as "self" fail the conversion and
        // are skipped.
        pid.toLongLong(&number);
        if (!number)
            continue;
        // An unreadable link, such as another user's process, gives an empty target and is left
        // out.
        QString target = QFile::symLinkTarget(QStringLiteral("/proc/") + pid + QStringLiteral("/exe"));
        // The kernel adds " (deleted)" when the program file is gone since the start; chopping
        // exactly those 10 characters keeps the path comparable.
        if (target.endsWith(QLatin1String(" (deleted)")))
            target.chop(10);
        if (!target.isEmpty())
            files << target;
    }
    return files;
}

} // namespace

// Compares file names only, so a program of that name in any folder counts.
bool TransferCommands::isProgramRunning(const QString& fileName) {
    const QStringList files = runningProgramFiles();
    return std::any_of(files.cbegin(), files.cend(),
                       [&](const QString& file) { return QFileInfo(file).fileName() == fileName; });
}

bool TransferCommands::isProgramFileRunning(const QString& path) {
    // canonicalFilePath resolves links as /proc does and is empty for a missing file, so a missing
    // file is never reported running.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    const QStringList files = runningProgramFiles();
    return !wanted.isEmpty() && files.contains(wanted);
}

QString TransferCommands::firstLocalIPv4() {
    // A blocking name lookup; the first IPv4 address in the order returned, or empty when there is
    // none.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return {};
}

void TransferCommands::tell(const Route& route, const QString& text) {
    // A cloud transfer ends in the background, so its message leaves the
    // window usable; the local route keeps the Part's modal message box.
    if (route.cloud)
        m_prompter->notify(messageOf(text));
    else
        m_prompter->message(messageOf(text));
}

// Reads the account file when it exists; otherwise asks and writes only a valid entry, so an
// invalid one is asked for again next time. A stored account is checked too, and a bad one ends
// with InvalidAccount.
std::optional<QString> TransferCommands::takeCloudAccount() {
    const QString file = m_dataDir.cloudAccountFile();
    QString account;
    if (DataDir::exists(file)) {
        account = readAccountFile(file);
    } else {
        InputRequest request;
        request.prompt = QStringLiteral("输入云服务器账号，为英文名，为自己所能记住的任意字母。");
        request.title = QStringLiteral("输入账号：");
        request.initialText = QStringLiteral("inkfan");
        const std::optional<QString> entered = m_prompter->input(request);
        if (!entered)
            return std::nullopt; // Cancel ends the transfer and writes nothing.
        account = *entered;
        if (isValidAccount(account))
            writeAccountFile(file, account);
    }
    if (!isValidAccount(account)) {
        tell(*cloudRoute(), InvalidAccount);
        return std::nullopt;
    }
    return account;
}

// Either an FTP host or a WebDAV address is enough; when both are empty the message is shown here,
// so the callers just return.
bool TransferCommands::cloudIsSetUp() {
    const FtpEndpoint cloud = CloudSettings::load(CloudSettings::filePath(m_dataDir));
    if (!cloud.host.isEmpty() || !cloud.webdavUrl.isEmpty())
        return true;
    tell(*cloudRoute(), cloudRoute()->connectFailed + QLatin1Char('\n') + NoCloudSettings);
    qCWarning(lcTransfer).noquote() << "云备份没有设置服务器";
    return false;
}

void TransferCommands::cloudUpload() {
    if (!cloudIsSetUp())
        return;
    const std::optional<QString> account = takeCloudAccount();
    if (!account)
        return;
    TransferPlan plan;
    plan.direction = TransferPlan::Direction::Upload;
    // The settings are read again rather than passed from cloudIsSetUp; start fills the plan's
    // remaining fields.
    plan.endpoint = CloudSettings::load(CloudSettings::filePath(m_dataDir));
    plan.account = *account;
    start(*cloudRoute(), plan);
}

void TransferCommands::cloudDownload() {
    if (!cloudIsSetUp())
        return;
    const std::optional<QString> account = takeCloudAccount();
    if (!account)
        return;
    TransferPlan plan;
    plan.direction = TransferPlan::Direction::Download;
    plan.endpoint = CloudSettings::load(CloudSettings::filePath(m_dataDir));
    plan.account = *account;
    start(*cloudRoute(), plan);
}

// One dialog at a time: WA_DeleteOnClose deletes it on close and the QPointer then reads null, so
// the next call builds a new one; otherwise the open one is raised.
void TransferCommands::showCloudSettings() {
    if (!m_settingsDialog) {
        m_settingsDialog = new CloudSettingsDialog(CloudSettings::filePath(m_dataDir), m_prompter, m_window);
        m_settingsDialog->setAttribute(Qt::WA_DeleteOnClose);
        m_settingsDialog->setWindowModality(Qt::WindowModal);
    }
    m_settingsDialog->show();
    m_settingsDialog->raise();
}

void TransferCommands::startLocalServer() {
    // The modal instructions come first; the server is started only after they are closed.
    m_prompter->message(messageOf(setupInstructions()));
    const QString program = m_dataDir.ftpServerProgram();
    if (!isProgramRunning(QFileInfo(program).fileName()))
        m_startProgram(program); // a missing program fails silently
}

// Both files must exist for nothing to be asked. Cancelling either question ends it with nothing
// written, and the files are written only for a valid account. A name of dots only is refused:
// ".." has two dots in two characters, while "a.b" passes.
std::optional<std::pair<QString, QString>> TransferCommands::takeLocalLogin() {
    const QString accountFile = m_dataDir.localAccountFile();
    const QString passwordFile = m_dataDir.localPasswordFile();
    QString account;
    QString password;
    if (DataDir::exists(accountFile) && DataDir::exists(passwordFile)) {
        account = readAccountFile(accountFile);
        password = readAccountFile(passwordFile);
    } else {
        InputRequest request;
        request.prompt = QStringLiteral("输入所设置的FTP本地服务器账号，为英文名");
        request.title = QStringLiteral("输入账号：");
        request.initialText = QStringLiteral("inkfan");
        const std::optional<QString> enteredAccount = m_prompter->input(request);
        if (!enteredAccount)
            return std::nullopt;
        request.prompt = QStringLiteral("输入所设置的FTP本地服务器密码，为数字或英文");
        request.title = QStringLiteral("输入密码：");
        request.initialText = QStringLiteral("123456");
        request.password = true;
        const std::optional<QString> enteredPassword = m_prompter->input(request);
        if (!enteredPassword)
            return std::nullopt;
        account = *enteredAccount;
        password = *enteredPassword;
        if (ftpd::ServerSettings::isValidAccount(account)) {
            writeAccountFile(accountFile, account);
            writeAccountFile(passwordFile, password, true);
        }
    }
    // The server's own account rule, and never a name of dots only, which
    // would lead out of the backup folder.
    if (!ftpd::ServerSettings::isValidAccount(account) || account.count(QLatin1Char('.')) == account.size()) {
        tell(*localRoute(), InvalidAccount);
        return std::nullopt;
    }
    return std::make_pair(account, password);
}

std::optional<FtpEndpoint> TransferCommands::localEndpoint(const QString& account, const QString& password) {
    FtpEndpoint endpoint;
    // The port and address the server program beside us was set to (21 and
    // this machine only when it has no settings yet). The machine's own name
    // may resolve to another loopback address (127.0.1.1) than the one the
    // server listens on: the name is used only when it listens everywhere.
    const ftpd::ServerSettings server =
        ftpd::ServerSettings::load(ftpd::ServerSettings::defaultFileFor(m_dataDir.ftpServerProgram()));
    endpoint.host = server.addressToReach(m_resolveLocal);
    endpoint.port = server.port;
    endpoint.user = account;
    endpoint.password = password;
    // An endpoint always comes back, so localUpload and localDownload dereference it unchecked.
    return endpoint;
}

void TransferCommands::localUpload() {
    const auto login = takeLocalLogin();
    if (!login)
        return;
    TransferPlan plan;
    plan.direction = TransferPlan::Direction::Upload;
    plan.endpoint = *localEndpoint(login->first, login->second);
    plan.account = login->first;
    start(*localRoute(), plan);
}

void TransferCommands::localDownload() {
    const auto login = takeLocalLogin();
    if (!login)
        return;
    TransferPlan plan;
    plan.direction = TransferPlan::Direction::Download;
    plan.endpoint = *localEndpoint(login->first, login->second);
    plan.account = login->first;
    start(*localRoute(), plan);
}

// Every plan gets its remote folder from the route and its local paths from the data folder here,
// so the commands set only direction, endpoint and account.
void TransferCommands::start(const Route& route, TransferPlan plan) {
    plan.remoteBase = route.remoteBase;
    plan.booksFolder = m_dataDir.books();
    plan.archivePath = m_dataDir.booksArchive();
    plan.downloadPath = m_dataDir.downloadedArchive();
    const TransferPlan::Direction direction = plan.direction;
    auto* worker = new TransferWorker(std::move(plan), m_archive, this);
    (direction == TransferPlan::Direction::Upload ? m_uploadWorker : m_downloadWorker) = worker;
    m_running.append(worker);

    const QString title = direction == TransferPlan::Direction::Upload
                              ? (route.cloud ? QStringLiteral("上传云备份") : QStringLiteral("本地FTP上传"))
                              : (route.cloud ? QStringLiteral("下载云备份") : QStringLiteral("本地FTP下载"));
    // Parented to the main window and deleted on close; m_progress is a QPointer and reads null
    // afterwards.
    auto* window = new TransferProgressWindow(title, m_window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The cloud route leaves the main window usable; the local route waits behind a modal window.
    window->setWindowModality(route.cloud ? Qt::NonModal : Qt::ApplicationModal);
    m_progress = window;
    connect(worker, &TransferWorker::stageChanged, window, &TransferProgressWindow::setStage);
    connect(worker, &TransferWorker::progressed, window, &TransferProgressWindow::setProgress);
    connect(window, &TransferProgressWindow::cancelRequested, worker, [worker] { worker->cancel(); });
    // The stored static route is captured, not the reference given, which need not outlive this
    // call.
    const Route* routeRef = route.cloud ? cloudRoute() : localRoute();
    // The window may already be gone (deleted on close or with the main window), so it is held
    // weakly and ended only when it still exists, before the message.
    connect(worker, &TransferWorker::outcome, this,
            [this, routeRef, direction, window = QPointer<TransferProgressWindow>(window)](
                TransferOutcome outcome, const QString& reason) {
                if (window)
                    window->end();
                finish(*routeRef, direction, outcome, reason);
            });
    // The thread object deletes itself once its run ends, and its destruction prunes null entries
    // from m_running.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QObject::destroyed, this, [this] { m_running.removeAll(nullptr); });
    window->show();
    // The connections are made before the start, so no early signal is lost.
    worker->start();
}

// Example: a failed upload with reason "X" shows uploadFailed, a line break, then "X".
// TlsUnavailable ignores the reason and appends its fixed text. Cancelled shows nothing, but
// transferEnded is still emitted.
void TransferCommands::finish(const Route& route, TransferPlan::Direction direction, TransferOutcome outcome,
                              const QString& reason) {
    const bool upload = direction == TransferPlan::Direction::Upload;
    // The route's own message, and on a second line why.
    const auto withReason = [&reason](const QString& message) {
        return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
    };
    switch (outcome) {
    case TransferOutcome::Succeeded:
        // The renamer is optional; when set, it gets the route's sheet text for the direction.
        if (m_renameSheet)
            m_renameSheet(upload ? route.uploadSheet : route.downloadSheet);
        tell(route, withReason(upload ? QStringLiteral("上传备份成功！")
                                      : QStringLiteral("下载备份成功！\n书籍.zip已保存到：%1")
                                            .arg(QDir::toNativeSeparators(m_dataDir.downloadedArchive()))));
        break;
    case TransferOutcome::ConnectFailed:
        tell(route, withReason(route.connectFailed));
        break;
    case TransferOutcome::TlsUnavailable:
        tell(route, route.connectFailed + TlsUnavailable);
        break;
    case TransferOutcome::Failed:
        tell(route, withReason(upload ? route.uploadFailed : route.downloadFailed));
        break;
    case TransferOutcome::Cancelled:
        break; // the author asked for it; nothing was written
    }
    Q_EMIT transferEnded(outcome);
}

// Every worker is told to cancel first, so they stop together rather than one after another.
void TransferCommands::shutdown() {
    for (const QPointer<TransferWorker>& worker : std::as_const(m_running)) {
        if (worker)
            worker->cancel();
    }
    // One 2000 ms deadline for all waits: if the first takes 1500 ms, the rest share the remaining
    // 500.
    const QDeadlineTimer deadline(2000);
    for (const QPointer<TransferWorker>& worker : std::as_const(m_running)) {
        if (!worker)
            continue;
        if (!worker->wait(deadline)) {
            // Never killed: a worker still stuck in a system call is let go
            // and ends on its own; it holds nothing of ours but the shared archive.
            worker->disconnect();
            disconnect(worker, nullptr, this, nullptr);
            // Taken out of this object's children so that destroying this object does not destroy
            // a thread still running.
            worker->setParent(nullptr);
        }
    }
    // Emptied, so later calls leave the workers let go untouched.
    m_running.clear();
}

} // namespace yz::transfer
