#pragma once

#include "copy_kind.h"
#include "daily_tally.h"
#include "save_problem_latch.h"
#include "working_chapter.h"

#include "platform/data_dir.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QTimer;

namespace yz {
class Clock;
class Prompter;
} // namespace yz
namespace yz::catalog {
class CatalogCursor;
}
namespace yz::editor {
class DocumentEditor;
}

namespace yz::chapter {

class EditorEventWatcher;

// The working chapter for the whole run: follows the catalog's selection,
// counts the chapter and today's words, shows them, saves the document into
// its chapter file and keeps the backup copies.
//
// The status refresh runs on every tick of the status timer `时钟2`, on every
// left click, focus gain and Enter in the editor (Enter writes an Enter backup
// first). Losing the focus stops the status timer and writes the capsule
// backup. The backup timer `时钟1` writes timed backups while timed saving is on.
//
// A refresh never processes pending events, so no refresh runs inside another.
// A failed save leaves the text in the editor and is reported through
// saveProblem() once per kind of copy until a save of that kind succeeds again.
class ChapterController : public QObject {
    Q_OBJECT
public:
    ChapterController(const DataDir& dir, editor::DocumentEditor* editor, Prompter* prompter,
                      const Clock* clock, QObject* parent = nullptr);
    ~ChapterController() override;

    // Null (or a cursor that is not loaded) while the catalog window is closed:
    // refreshes then leave the working chapter as it is.
    void setCatalog(const catalog::CatalogCursor* cursor);
    // Receives the main window's caption at every refresh.
    void setCaptionSink(std::function<void(const QString&)> sink);
    // The checkable menu items "定时保存" and "结束定时", for their check marks
    // only; connect their triggered() to startTimedSaving()/stopTimedSaving().
    void setTimedSavingActions(QAction* timedOn, QAction* timedOff);

    const WorkingChapter& workingChapter() const { return m_working; }
    qint64 chapterCount() const { return m_chapterCount; }
    qint64 todayCount() const { return m_tally.today(); }
    QString caption() const { return m_caption; }
    bool isTimedSaving() const { return m_timedSaving; }
    QTimer* statusTimer() const { return m_statusTimer; }
    QTimer* backupTimer() const { return m_backupTimer; }

public Q_SLOTS:
    void refresh();
    void startTimedSaving(); // "定时保存"
    void stopTimedSaving();  // "结束定时"
    void manualSave();       // "手动保存"
    // Shut-down: writes the daily tally, then the closing capsule copy; after
    // it nothing here reacts any more.
    void shutdown();
    // The catalog is about to open another chapter: a document changed since
    // its last save goes into its own chapter file first.
    void beforeChapterSwitch();
    // The catalog asked the editor to open a chapter file. When it could not
    // (a protected or damaged file), the editor still holds the previous
    // document, which must never be saved over that file, nor over it once
    // renamed: chapter saves wait (the backups go on) until a chapter opens.
    void chapterOpenFinished(const QString& path, bool opened);
    void onItemRenamed(int depth, const QString& name);

Q_SIGNALS:
    // A save failed; show it without taking the focus (a status bar).
    void saveProblem(const QString& text);

private:
    void onFocusGained();
    void onFocusLost();
    void onEnter(CopyKind kind);
    void onBackupTimer();
    void writeTimedBackup();
    void showNoVolumeMessage();
    void showStatusTexts();
    void saveChapterAndBackup();
    // The copy's path when it was saved, empty when not.
    QString saveBackup(CopyKind kind);
    void writeChapterCopy(const QString& path);
    void reportBadName(const QString& path);
    bool saveTo(CopyKind kind, const QString& path);
    void reportFailure(CopyKind kind, const QString& path, const QString& error);
    void setChecks(bool timedOn, bool timedOff);
    bool chapterSavesWait() const { return !m_unopenedChapter.isEmpty(); }

    DataDir m_dir;
    QPointer<editor::DocumentEditor> m_editor;
    Prompter* m_prompter;
    const Clock* m_clock;
    const catalog::CatalogCursor* m_catalog = nullptr;
    std::function<void(const QString&)> m_captionSink;
    QPointer<QAction> m_timedOn;
    QPointer<QAction> m_timedOff;
    QTimer* m_statusTimer;
    QTimer* m_backupTimer;
    EditorEventWatcher* m_watcher;

    WorkingChapter m_working;
    DailyTally m_tally;
    SaveProblemLatch m_latch;
    qint64 m_chapterCount = 0;
    QString m_caption;
    bool m_timedSaving = false;
    bool m_stoppedMark = false; // the check mark of "结束定时"
    bool m_refreshing = false;
    bool m_inPrompt = false;
    // Focus losses caused by our own message boxes whose focus gain has not
    // come back yet.
    int m_promptFocusDebt = 0;
    bool m_quietRefresh = false;
    bool m_shutDown = false;
    QString m_unopenedChapter; // set while chapter saves wait for a chapter to open
};

} // namespace yz::chapter
