#pragma once

#include "chapter_target.h"
#include "copy_kind.h"
#include "daily_tally.h"
#include "document_home.h"
#include "prompt_state.h"
#include "working_chapter.h"

#include "platform/data_dir.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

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

class CopyWriter;
class EditorEventWatcher;
class TimedSaving;
class TypingJournal;

// The working chapter for the whole run: follows the catalog's selection,
// counts the chapter and today's words, shows them, saves the document into
// its chapter file and keeps the backup copies.
//
// The status refresh runs on every tick of the status timer `时钟2`, on every
// left click, focus gain and Enter in the editor (Enter writes an Enter backup
// first). Losing the focus stops the status timer and writes the capsule
// backup. The backup timer `时钟1` writes timed backups while timed saving is on.
//
// The document belongs to at most one file (ChapterOwner): the chapter it was
// opened from through the catalog, followed through renames; the file it was
// opened from with "打开"; or the draft it was kept in. The chapter save
// writes only there. A document that belongs to nothing is written into the
// selected chapter only while that file does not exist yet, and then belongs
// to it; else, once it holds text, into a new draft in the data folder, which
// it then belongs to. While the document belongs to a file, the working
// chapter (caption, header, backup names) is that file, whatever the catalog
// has selected. Which file that was is recorded, for the next start.
//
// A refresh never processes pending events, so no refresh runs inside another.
// A failed save leaves the text in the editor; what is failing, and why, is
// kept in view through saveStateChanged() until the saves succeed again.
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
    bool isTimedSaving() const;
    QTimer* statusTimer() const { return m_statusTimer; }
    QTimer* backupTimer() const;

public Q_SLOTS:
    void refresh();
    void startTimedSaving(); // "定时保存"
    void stopTimedSaving();  // "结束定时"
    void manualSave();       // "手动保存"
    // Shut-down: writes the daily tally, then the closing capsule copy; after
    // it nothing here reacts any more.
    void shutdown();
    // The catalog is about to open another chapter: the document goes into
    // its own chapter file first, when it changed since it was last written
    // there (backup copies in between do not count), else at least into the
    // automatic backup. The modified flag still set afterwards means its text
    // is on disk nowhere: then the document must not be replaced.
    void beforeChapterSwitch();
    // The session ends without the author (a logout, a shutdown): the text
    // goes where a chapter switch would put it, asking nothing. False when
    // no file took it.
    bool keepTextAtEnd();
    // The catalog asked the editor to open a chapter file. Opened, the
    // document belongs to it; not opened (a protected or damaged file), the
    // editor still holds the previous document, which stays with its own
    // chapter (or with none).
    void chapterOpenFinished(const QString& path, bool opened);
    // Another document is about to replace this one ("打开", a draft): the
    // document goes into its own file first (text of no file into a draft),
    // else into the automatic backup. False when its text is on disk
    // nowhere: then the document must not be replaced.
    bool beforeDocumentReplaced();
    // The editor opened `path` with "打开" or from the command line: the
    // document belongs to it (as a chapter when it is one of the books folder).
    void fileOpenFinished(const QString& path);
    // The editor opened a draft of the drafts folder: text goes on into it.
    void draftOpenFinished(const QString& path);
    // Text of no file was put into the editor (a copy opened from the crash
    // offer): it belongs to nothing, so it finds a draft at the next refresh.
    void looseTextLoaded();
    // The editor still holds the empty document of the start: nothing typed,
    // nothing opened.
    bool isUntouched() const;
    // The catalog renamed the current item of `depth` to `name`.
    void onItemRenamed(int depth, const QString& name);
    // The catalog gave an entry (book or volume folder, chapter file) a new
    // path, or deleted it.
    void entryRenamed(const QString& oldPath, const QString& newPath);
    void entryRemoved(const QString& path);
    // A deleted entry came back from the trash at `path`: a document that
    // was deleted with it is written into it again.
    void entryRestored(const QString& path);

public:
    // "保存" for a document that belongs to a chapter: a refresh, which
    // writes the chapter file and the automatic backup. nullopt when the
    // document belongs to no chapter; else whether the chapter file was
    // written (`error` says why not).
    std::optional<bool> saveChapterNow(QString* error = nullptr);
    QString saveStateText() const;
    // The file the document belongs to; empty while it belongs to none.
    QString documentFile() const { return owner().isOwned() ? owner().path() : QString(); }
    const ChapterOwner& owner() const { return m_home.owner(); }
    TypingJournal* journal() const { return m_journal; }
    // What the last run left in the editor, read at construction before
    // anything of this run is recorded.
    const LastDocument& previousDocument() const { return m_home.previous(); }

Q_SIGNALS:
    // What is failing to be saved now, or which chapter file is left alone
    // and where the text is; empty once all is well. For a permanent status
    // field: it never takes the focus.
    void saveStateChanged(const QString& text);
    // The document now belongs to this file (empty: to none), after an
    // open, a rename or move of its chapter, a deletion or a restore.
    void documentFileChanged(const QString& path);

private:
    void onFocusGained();
    void onFocusLost();
    void onEnter(CopyKind kind);
    void showNoVolumeMessage();
    void showStatusTexts();
    ChapterTarget chapterTarget() const;
    void takeWorkingFromOwner();
    // The document has a new home (or none): working chapter and the record
    // for the next start follow.
    void ownerChanged();
    // The editor opened `file`, which the document now belongs to.
    void documentOpened(const QString& file, ChapterOwner::Kind kind);
    // Counts and shows caption, sheet tab, header and footer without saving,
    // right after another document came into the editor.
    void showStatusNow();
    bool hasContent() const;
    void saveChapterAndBackup();
    // Writes the document itself into its chapter (not a copy of the backup).
    bool saveChapterFile(QString* error);
    // With copyOfBackup the bytes just written for the automatic backup go
    // into the chapter file; else the document is saved there (and its path
    // becomes the chapter file).
    bool writeChapter(const ChapterTarget& target, bool copyOfBackup, QString* error);
    // The document changed since it was last written into its chapter file.
    bool chapterBehind() const;
    // Before the document is replaced: into its chapter, else the automatic
    // backup; false when neither took it.
    bool keepText();
    // The copy's path when it was saved, empty when not.
    QString saveBackup(CopyKind kind);

    DataDir m_dir;
    QPointer<editor::DocumentEditor> m_editor;
    Prompter* m_prompter;
    const Clock* m_clock;
    const catalog::CatalogCursor* m_catalog = nullptr;
    std::function<void(const QString&)> m_captionSink;
    PromptState m_prompts;
    QTimer* m_statusTimer;
    CopyWriter* m_writer;
    TimedSaving* m_timed;
    EditorEventWatcher* m_watcher;
    DocumentHome m_home;
    TypingJournal* m_journal;

    WorkingChapter m_working;
    // The chapter file the catalog's selection named at the last refresh.
    WorkingChapter::ChapterTarget m_selection;
    DailyTally m_tally;
    // Set by every change of the document (the modified flag rising), cleared
    // when the chapter file is written; backup copies leave it alone.
    bool m_chapterBehind = false;
    qint64 m_chapterCount = 0;
    QString m_caption;
    bool m_refreshing = false;
    bool m_quietRefresh = false;
    bool m_shutDown = false;
    QString m_announcedFile;
};

} // namespace yz::chapter
