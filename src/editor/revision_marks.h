#pragma once

#include "editor/ewd/ewd_content.h"

#include <QList>

class QTextCursor;
class QTextDocument;

namespace yz::editor {

// Revisions live in the text itself: inserted text carries an insertion
// mark (underlined, coloured), deleted text stays in place with a deletion
// mark (struck through) until the author accepts or rejects it. Author and
// time ride along as character properties. These functions read, write,
// accept and reject the marks.
class RevisionMarks {
public:
    // Marks `range` as inserted by `author` at `time`.
    static void markInserted(QTextCursor range, const QString& author, const QDateTime& time);
    // Marks `range` as deleted; text inserted under revision inside it goes
    // at once, as nobody has seen it yet. The caret position afterwards is
    // the caller's.
    static void markDeleted(const QTextCursor& range, const QString& author, const QDateTime& time);

    // The marked runs of `document`, in text order.
    static QList<EwdRevision> collect(QTextDocument* document, int sheet);
    // Puts a recorded revision back on the text; false when the text at its
    // place is not the recorded one.
    static bool apply(QTextDocument* document, const EwdRevision& revision);

    // Accepting keeps an insertion and removes a deletion; rejecting does
    // the opposite. Both take the mark away.
    static bool accept(QTextDocument* document, const EwdRevision& revision);
    static bool reject(QTextDocument* document, const EwdRevision& revision);

private:
    static bool settle(QTextDocument* document, const EwdRevision& revision, bool accepted);
};

} // namespace yz::editor
