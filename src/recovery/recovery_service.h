#pragma once

#include "crash_scan.h"
#include "session_marker.h"

#include "platform/data_dir.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace yz {
class Clock;
class Prompter;
} // namespace yz
namespace yz::editor {
class DocumentEditor;
struct EwdContent;
} // namespace yz::editor
namespace yz::chapter {
class ChapterController;
}

namespace yz::recovery {

class BackupBrowser;
class RecoveryWindow;

// Getting text back, for the whole run: the crash marker, the offer at
// start, the backup browser and the retention of old copies.
class RecoveryService : public QObject {
    Q_OBJECT
public:
    RecoveryService(const DataDir& dir, const Clock* clock, Prompter* prompter,
                    editor::DocumentEditor* editor, chapter::ChapterController* chapter, QWidget* mainWindow,
                    QObject* parent = nullptr);
    ~RecoveryService() override;

    // Before anything can write a copy: reads the marker the last run left
    // and every copy that may hold lost text. Marks this run as running.
    void scanAtStart();
    // Once the main window is up: shows the offer when there is one, and
    // trims old copies.
    void offerAtStart();
    // The run ends cleanly (after the closing copy was written).
    void cleanEnd();
    // A timed copy was written: old ones beyond the setting go.
    void pruneOldCopies();

    // "备份浏览": shows the browser, listing afresh.
    void showBrowser();
    BackupBrowser* browser() const;
    RecoveryWindow* recoveryWindow() const;
    const SessionMarker::LastRun& lastRun() const { return m_lastRun; }

    // What a restore puts into the editor was written before: the writing
    // history counts it for nobody, as it does the program's own tools.
    void setToolEditHooks(std::function<void()> begin, std::function<void()> end) {
        m_beginToolEdit = std::move(begin);
        m_endToolEdit = std::move(end);
    }

    // Brings a window to the front, from the taskbar if need be.
    static void bringToFront(QWidget* window);

Q_SIGNALS:
    // The browser's "回收站…": the catalog shows what was deleted.
    void recycleBinRequested();

private:
    void openInEditor(const QByteArray& bytes);
    // The editor's document becomes `content`; as one undoable edit where
    // the two are plain text of one sheet.
    void replaceDocument(const editor::EwdContent& content);

    DataDir m_dir;
    const Clock* m_clock;
    Prompter* m_prompter;
    QPointer<editor::DocumentEditor> m_editor;
    chapter::ChapterController* m_chapter;
    QPointer<QWidget> m_mainWindow;
    SessionMarker m_marker;
    SessionMarker::LastRun m_lastRun;
    CrashScan::Result m_scan;
    QPointer<BackupBrowser> m_browser;
    QPointer<RecoveryWindow> m_window;
    std::function<void()> m_beginToolEdit;
    std::function<void()> m_endToolEdit;
};

} // namespace yz::recovery
