#pragma once

#include "cloud_settings_dialog.h"
#include "platform/data_dir.h"
#include "transfer_progress_window.h"
#include "transfer_worker.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace yz {
class Prompter;
}

namespace yz::transfer {

// The five backup-transfer commands of the menu. Questions and messages go
// through the prompter; each transfer runs on a worker of its own with a
// progress window (non-modal for the cloud, modal for the local server).
class TransferCommands : public QObject {
    Q_OBJECT
public:
    using SheetRenamer = std::function<void(const QString& name)>;

    TransferCommands(const DataDir& dataDir, Prompter* prompter, SheetRenamer renameSheet, QWidget* window,
                     QObject* parent = nullptr);
    ~TransferCommands() override;

    void cloudUpload();
    void cloudDownload();
    void startLocalServer();
    void localUpload();
    void localDownload();

    // "云备份设置…": the cloud endpoint, with a connection test.
    void showCloudSettings();
    CloudSettingsDialog* cloudSettingsDialog() const { return m_settingsDialog; }

    // Cancels every running transfer and waits for them, two seconds at most in all.
    void shutdown();

    // Where local transfers go: the first IPv4 address of the host name; tests give 127.0.0.1.
    void setLocalAddressResolver(std::function<QString()> resolver) { m_resolveLocal = std::move(resolver); }
    // Starts the local server program; tests record instead.
    void setProgramStarter(std::function<bool(const QString&)> starter) {
        m_startProgram = std::move(starter);
    }

    TransferWorker* uploadWorker() const { return m_uploadWorker; }
    TransferWorker* downloadWorker() const { return m_downloadWorker; }
    TransferProgressWindow* progressWindow() const { return m_progress; }

    static QString setupInstructions();
    static bool isProgramRunning(const QString& fileName);
    // Whether a process runs from exactly this program file (a server of
    // another data folder, with the same name, does not count).
    static bool isProgramFileRunning(const QString& path);
    static QString firstLocalIPv4();

Q_SIGNALS:
    // A transfer has ended and its message has been shown.
    void transferEnded(yz::transfer::TransferOutcome outcome);

public:
    // The texts and remote folder of one route (cloud or local server).
    struct Route;

private:
    std::optional<QString> takeCloudAccount();
    std::optional<std::pair<QString, QString>> takeLocalLogin();
    std::optional<FtpEndpoint> localEndpoint(const QString& account, const QString& password);
    void start(const Route& route, TransferPlan plan);
    void finish(const Route& route, TransferPlan::Direction direction, TransferOutcome outcome,
                const QString& reason);
    // Says so when the cloud has no server yet.
    bool cloudIsSetUp();
    void tell(const Route& route, const QString& text);

    DataDir m_dataDir;
    Prompter* m_prompter;
    SheetRenamer m_renameSheet;
    QPointer<QWidget> m_window;
    std::shared_ptr<BooksArchive> m_archive;
    QPointer<TransferWorker> m_uploadWorker;
    QPointer<TransferWorker> m_downloadWorker;
    QList<QPointer<TransferWorker>> m_running;
    QPointer<TransferProgressWindow> m_progress;
    QPointer<CloudSettingsDialog> m_settingsDialog;
    std::function<QString()> m_resolveLocal;
    std::function<bool(const QString&)> m_startProgram;
};

} // namespace yz::transfer
