#pragma once

#include "replace_record.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace yz {
class Prompter;
}

namespace yz::publish {

// Where a replace across a book keeps what takes it back.
struct ReplacePlaces {
    QString booksFolder;
    QString backupFolder;
    QString recordFile;
};

// Taking a replace across a book back: every chapter file it rewrote is kept
// first as a 替换前 copy in the backup folder ("备份浏览" lists them, and
// retention never prunes them), and a record in the data folder names them,
// so "撤销全书替换" puts every chapter back, also after a restart.
//
// The undo never writes the chapter the editor holds (its next save would
// write the editor's text over it again, or the editor would hold text the
// file no longer has): that one is named, and taken back in the editor with
// 撤消, or by the undo once another chapter is open. A chapter the author has
// changed since the replace is not overwritten without asking; when the
// author agrees, its text as it is now is kept first as a 恢复前 copy.
class BookReplaceUndo {
public:
    // Keeps `bytes`, what `chapterFile` holds now, as a 替换前 copy; the
    // copy's file name, or empty with `error` (then the chapter must not be
    // rewritten).
    static QString keepCopy(const QString& backupFolder, const QString& chapterFile, const QByteArray& bytes,
                            const QDateTime& at, QString* error = nullptr);

    // The chapter `path` (under the books folder) as the record names it.
    static ReplaceRecord::Chapter entry(const ReplacePlaces& places, const QString& path);

    // Records the chapters just changed (joining the record of the same
    // words in the same book, else starting a new one) and logs what was
    // replaced: the book, the chapters and how many, never their text.
    static bool remember(const ReplacePlaces& places, const QString& book, const QString& needle,
                         const QString& replacement, const QList<ReplaceRecord::Chapter>& changed,
                         const QDateTime& at, QString* error = nullptr);

    // The chapter the editor holds, and its sheets' texts as they are now.
    struct OpenChapter {
        QString path;
        QStringList sheets;
    };
    struct Outcome {
        bool hadRecord = false;
        QStringList restored;    // "卷/章", put back (or found back already)
        QStringList notRestored; // "卷/章：why"
        // For the author: what was put back and what was not.
        QString message() const;
    };
    // Puts back every chapter of the record. `password` is tried on a
    // protected chapter to tell whether its text changed since; the chapter
    // is put back from its copy's bytes, which need none. What could not be
    // put back for a passing reason (open in the editor, a failed write)
    // stays in the record for another try.
    static Outcome undo(const ReplacePlaces& places, const OpenChapter& open, const QString& password,
                        Prompter* prompter, const QDateTime& now);
};

} // namespace yz::publish
