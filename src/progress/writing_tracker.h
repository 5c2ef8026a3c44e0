#pragma once

#include "sheet_counter.h"
#include "writing_history.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTextDocument;
class QTimer;

namespace yz {
class Clock;
}
namespace yz::editor {
class EditorDocument;
}

namespace yz::progress {

// Counts what the author writes in the editor's document, as it happens:
// after every change the document's count is brought up to date with the
// program's word counter (SheetCounter walks again only around the change),
// and the difference goes to today's record of the chapter the
// document belongs to. So typing adds, deleting subtracts, and opening,
// switching or reloading a chapter adds nothing.
//
// Text inserted in one go (a paste, a drop) is counted apart as pasted, and
// an undo or redo of such a step moves its characters back out of (or into)
// the pasted figure rather than the written one. The program's own tools
// (一键排版, 全书替换) run between beginToolEdit() and endToolEdit(): what
// they change is writing by nobody.
//
// The history file is written a moment after the typing pauses, and at least
// every few seconds while it goes on, so a crash loses only the last moment.
class WritingTracker : public QObject {
    Q_OBJECT
public:
    // `chapterKey` names the chapter the document belongs to now ("书/卷/章";
    // empty for a document of no chapter).
    WritingTracker(editor::EditorDocument* document, const QString& historyPath, const Clock* clock,
                   std::function<QString()> chapterKey, QObject* parent = nullptr);
    ~WritingTracker() override;

    // An insertion of at least this many characters in one change, that is
    // no input method's commit, counts as pasted.
    static constexpr int pasteThreshold = 20;

    // The view that receives the input method's commits: a long phrase typed
    // in pinyin arrives in one piece and is still typing.
    void watchInput(QObject* textView);

    const WritingHistory& history() const { return m_history; }
    // Today's net characters written by hand (pastes not included).
    qint64 todayWritten() const;
    qint64 goal() const { return m_history.goal(); }
    void setGoal(qint64 goal);
    // Why the history file cannot be read or written; empty when all is well.
    QString problem() const { return m_problem; }

    void beginToolEdit();
    void endToolEdit();
    // A catalog entry got a new path (relative keys, "书/卷/章" or a folder).
    void entryRenamed(const QString& oldKey, const QString& newKey);

public Q_SLOTS:
    // Writes what is pending now (shut-down, tests).
    void flush();

Q_SIGNALS:
    // Today's figure or the goal changed.
    void changed();
    void problemChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Step {
        qint64 written = 0;
        qint64 pasted = 0;
        qint64 tool = 0;
    };
    void attachSheets();
    void onContentsChange(QTextDocument* sheet, int position, int removed, int added);
    void onReloaded();
    void onHistoryChanged();
    void settleReplay();
    // Adds what a change did to the undo step it made (the last one).
    void settleSteps(const Step& step);
    void rebase();
    qint64 countAll() const;
    void record(qint64 written, qint64 pasted);
    void scheduleSave();
    void save();
    void setProblem(const QString& text);

    QPointer<editor::EditorDocument> m_document;
    QString m_path;
    const Clock* m_clock;
    std::function<QString()> m_chapterKey;
    WritingHistory m_history;
    bool m_historyUsable = true;
    QString m_problem;
    QList<QPointer<QTextDocument>> m_sheets;
    std::vector<SheetCounter> m_counters; // one per sheet, counting it as it changes
    QList<QMetaObject::Connection> m_sheetConnections;

    qint64 m_count = 0;     // the document's count after the last change seen
    bool m_loading = false; // a document is being loaded: its text is nobody's writing
    int m_tool = 0;
    // Per undo step of the current sheet (index = steps available after it),
    // what it added, so an undo or redo of it is put where it came from.
    QList<Step> m_steps;
    QPointer<QTextDocument> m_stepsOf;
    bool m_replaying = false;
    qint64 m_replayDelta = 0;
    int m_replayFrom = 0;
    int m_available = 0; // undo steps of the current sheet after the last change seen

    QString m_pendingCommit;
    QTimer* m_pause;   // the typing paused
    QTimer* m_longest; // the typing went on this long without a pause
    bool m_dirty = false;
};

} // namespace yz::progress
