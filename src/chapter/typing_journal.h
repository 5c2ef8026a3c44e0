#pragma once

#include "journal_writer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTimer;

namespace yz::editor {
class DocumentEditor;
}

namespace yz::chapter {

// Keeps the last second of typing on disk. The status refresh saves only
// every ten seconds; between two refreshes a crash would take what was typed
// since. A second after the first change the document goes into the journal
// file, then again a second after the next change, and so on: while typing
// goes on it is written once a second, and at most a second after it stops.
// A document the last save already holds (not modified) is not written.
class TypingJournal : public QObject {
    Q_OBJECT
public:
    // `whose` tells which file the document belongs to and its name, at the
    // moment of writing.
    using Owner = std::function<void(QString* target, QString* name)>;
    TypingJournal(const QString& path, editor::DocumentEditor* editor, Owner whose,
                  QObject* parent = nullptr);

    QString path() const { return m_path; }
    // Writes now when something is pending (before a risky step).
    void flush();
    // The document's file was renamed or moved: a journal already written
    // names it anew at once, or after a crash the text would be offered for
    // a file that is gone.
    void follow();
    // A clean end: every text is in its files, the journal is not needed.
    void discard();
    void setIntervalMs(int ms);

private:
    void edited();
    void write();
    void writeEntry();

    QString m_path;
    JournalWriter m_writer;
    QPointer<editor::DocumentEditor> m_editor;
    Owner m_whose;
    QTimer* m_timer;
    bool m_stopped = false;
};

} // namespace yz::chapter
