#pragma once

#include "book_outline.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <functional>

class QTextDocument;

namespace yz::editor {
class EditorDocument;
}

namespace yz::publish {

// Finding a text in every chapter of a book, and replacing it in chapter
// files. A hit is named by its chapter, sheet and which occurrence it is in
// that sheet, so a replacement finds the same place again and refuses when
// the text there has changed since.
//
// Protected chapters are read only with their password; one that the given
// password does not open is left alone and named.
class BookSearch {
public:
    struct Hit {
        QString path; // the chapter file
        QString volume;
        QString chapter;
        int sheet = 0;
        int occurrence = 0; // 0 for the first in that sheet
        int position = 0;   // in the sheet's plain text
        QString context;    // the words around it, on one line
    };
    struct Found {
        QList<Hit> hits;
        QStringList lockedOut;  // protected chapters not opened ("卷/章")
        QStringList unreadable; // "卷/章：why"
        int chapters = 0;       // chapters searched
    };

    // `live` holds the sheets' texts of chapter files whose newest words are
    // in the editor rather than on disk.
    static Found find(const BookOutline& outline, const QString& needle, const QString& password,
                      const QHash<QString, QStringList>& live = {});
    // The hits in one text, `contextChars` on each side.
    static QList<Hit> findIn(const QString& text, const QString& needle, int sheet, int contextChars = 12);

    struct Replaced {
        bool ok = false;
        int count = 0;
        QString error;
        // Once written: the 替换前 copy `keep` made, the bytes written and
        // the fingerprints of the text before and after (ReplaceRecord).
        QString copy;
        QByteArray writtenHash;
        qint64 writtenSize = -1;
        QByteArray textBefore;
        QByteArray textAfter;
    };
    // Keeps a chapter file's bytes before they are replaced; the copy's
    // name, or empty with `error` to leave the chapter as it is.
    using KeepBefore = std::function<QString(const QByteArray& before, QString* error)>;
    // Replaces every occurrence (or only occurrence `only` of sheet `sheet`)
    // in a chapter file and writes it back atomically, protected again with
    // the same password, once `keep` has kept what the file held. Refuses a chapter with recorded revisions,
    // whose marks are counted in characters and would slip. The same in the editor's document (the open
    // chapter): through the editor's own replacement, so revision mode marks it, in one edit block of each
    // sheet, so one undo takes it back. Returns how many.
    static int replaceInDocument(editor::EditorDocument& document, const QString& needle,
                                 const QString& replacement, int sheet = -1, int only = -1);
    static Replaced replaceInFile(const QString& path, const QString& password, const QString& needle,
                                  const QString& replacement, int sheet = -1, int only = -1,
                                  const KeepBefore& keep = {});
    // Selects occurrence `occurrence` of `needle` in `text`, counted as the
    // search counts them; a null cursor when there is no such one.
    static QTextCursor locate(QTextDocument* text, const QString& needle, int occurrence);
};

} // namespace yz::publish
