#pragma once

#include "chapter_target.h"
#include "copy_kind.h"
#include "prompt_state.h"
#include "save_health.h"

#include "platform/data_dir.h"

#include <QObject>
#include <QPointer>

namespace yz {
class Clock;
class Prompter;
} // namespace yz
namespace yz::editor {
class DocumentEditor;
}

namespace yz::chapter {

// Writes the backup copies of the document in the editor and keeps account
// of every save's success or failure (the chapter file's as well), so what
// is failing, and why, stays in view until the saves succeed again.
class CopyWriter : public QObject {
    Q_OBJECT
public:
    CopyWriter(const DataDir& dir, editor::DocumentEditor* editor, Prompter* prompter, const Clock* clock,
               PromptState* prompts, QObject* parent = nullptr);

    // Writes the copy of `kind` named after `chapter` into the backup folder;
    // its path when it was saved, empty when not.
    QString saveBackup(CopyKind kind, const QString& chapter);

    // Writes the document into its chapter file as `target` says, and
    // accounts for it; `error` says why not. With copyOfBackup the bytes just
    // written for the automatic backup go there; else the document is saved
    // there (and its path becomes the chapter file).
    bool writeChapter(const ChapterTarget& target, bool copyOfBackup, QString* error);

    void reportSuccess(CopyKind kind);
    void reportFailure(CopyKind kind, const QString& path, const QString& error);
    // A failure of something other than a copy (the daily tally), by its label.
    void reportOtherFailure(const QString& label, const QString& error);
    // A chapter file the save leaves alone on purpose, and why (empty: none).
    void setNotice(const QString& text);
    // Tells saveStateChanged() when the text differs from the last one told.
    void publishState();
    QString stateText() const { return m_health.text(); }

Q_SIGNALS:
    // What is failing to be saved now, or which chapter file is left alone
    // and where the text is; empty once all is well.
    void saveStateChanged(const QString& text);

private:
    bool saveTo(CopyKind kind, const QString& path);

    DataDir m_dir;
    QPointer<editor::DocumentEditor> m_editor;
    Prompter* m_prompter;
    const Clock* m_clock;
    PromptState* m_prompts;
    SaveHealth m_health;
    QString m_publishedState;
};

} // namespace yz::chapter
