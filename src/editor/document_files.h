#pragma once

#include "editor/ewd/ewd_content.h"
#include "editor/ewd/ewd_entry_cache.h"
#include "editor/ewd/ewd_key.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

namespace yz {
class Prompter;
}

namespace yz::editor {

class EditorDocument;

// Opening and writing .ewd files for the editor. Every failure leaves the
// document exactly as it was and is told once: in the editor's own warning
// box (captioned with the program name) or, when the caller asked for it,
// in the error text handed back.
class DocumentFiles {
public:
    DocumentFiles(EditorDocument* document, Prompter* prompter);

    void setProgramName(const QString& name) { m_programName = name; }
    QString programName() const { return m_programName; }

    static QString fileFilter() { return QStringLiteral("砚舟(*.ewd)|*.ewd"); }
    // Opening also offers the .ost files that "另存为" can write.
    static QString openFilter() { return QStringLiteral("砚舟(*.ewd)|*.ewd|OST文件|*.ost"); }

    bool open(const QString& fileName, const QString& password, bool showOpenDialog, bool showPasswordDialog);
    bool saveToPath(const QString& path, QString* errorOut);
    // An empty document of no file, as a 0-byte file opens.
    void newDocument();
    bool writeCopy(const QString& path, QString* errorOut);

    void warn(const QString& text) const;

    // The file bytes of the document as it is now; empty (with a reason)
    // when they cannot be made.
    QByteArray bytes(QString* errorOut);
    bool lastWriteUnchanged() const { return m_lastWriteUnchanged; }

private:
    bool write(const QString& path, QString* errorOut);
    // What this editor last wrote into a file, to know it unchanged since.
    struct Written {
        quint64 generation = 0;
        qint64 size = -1;
        QDateTime modified;
    };
    bool stillHolds(const QString& path) const;

    EditorDocument* m_document;
    Prompter* m_prompter;
    // The bytes of the last write, reused while nothing has changed (the
    // chapter file and its backup copy are written one after the other).
    EwdContent m_lastContent;
    QString m_lastPassword;
    QByteArray m_lastBytes;
    EwdKey m_key; // derived from m_lastPassword
    // What the last bytes compressed, so the next make compresses only the
    // pieces a change touched.
    EwdEntryCache m_entries;
    // Counts the times m_lastBytes was made anew.
    quint64 m_generation = 0;
    QHash<QString, Written> m_written;
    bool m_lastWriteUnchanged = false;
    QString m_programName = QStringLiteral("砚舟");
};

} // namespace yz::editor
