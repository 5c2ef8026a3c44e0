/*
 * Keeps tracked changes as character-format properties on the text itself: a kind, an author and a
 * time, plus a matching colour and an underline or strike-through. Marking merges these formats
 * onto ranges. markDeleted first splits its range into format runs, so that unseen insertions
 * vanish and earlier deletions keep their own author and time. collect walks every fragment and
 * rebuilds EwdRevision records from them. apply, accept and reject act only while the recorded
 * text still sits at its recorded position, which matches checks.
 */
#include "editor/revision_marks.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace yz::editor {

namespace {

// The three properties take consecutive ids, so Author and Time follow Kind. A kind of 0, or no
// kind property at all, which intProperty reads as 0, means the text is unmarked.
enum Property {
    KindProperty = QTextFormat::UserProperty + 0x5900, // 1 inserted, 2 deleted
    AuthorProperty,
    TimeProperty,
};
constexpr int kInserted = 1;
constexpr int kDeleted = 2;
const QColor kInsertedColor(0x00, 0x60, 0xC0);
const QColor kDeletedColor(0xC0, 0x20, 0x20);

QTextCharFormat markFormat(int kind, const QString& author, const QDateTime& time) {
    QTextCharFormat format;
    format.setProperty(KindProperty, kind);
    format.setProperty(AuthorProperty, author);
    format.setProperty(TimeProperty, time);
    format.setForeground(kind == kInserted ? kInsertedColor : kDeletedColor);
    format.setFontUnderline(kind == kInserted);
    format.setFontStrikeOut(kind == kDeleted);
    return format;
}

QTextCursor rangeOf(QTextDocument* document, int from, int to) {
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor;
}

struct Run {
    int from, to, kind;
    QString author;
    QDateTime time;
};

// Splits [from, to) into pieces that each lie inside one fragment and so share one format. A
// fragment that straddles either end is clipped: a fragment at 5..12 with from 8 gives a run
// 8..12. Fragments wholly outside the range clip to an empty span and are skipped.
QList<Run> runs(QTextDocument* document, int from, int to) {
    QList<Run> result;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            result.append({start, end, format.intProperty(KindProperty),
                           format.stringProperty(AuthorProperty),
                           format.property(TimeProperty).toDateTime()});
        }
    }
    return result;
}

// Takes the mark and its look off `range`.
void unmark(QTextCursor range) {
    // The kind is set to 0 rather than removed, and collect skips 0. Underline and strike-through
    // both go off, and the colour is set to black whatever it was before the mark.
    QTextCharFormat format;
    format.setProperty(KindProperty, 0);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    format.setForeground(QColor(Qt::black));
    range.mergeCharFormat(format);
}

bool matches(QTextDocument* document, const EwdRevision& revision) {
    // The last document position is the final paragraph separator, hence characterCount() - 1 as
    // the end bound. An empty recorded text never matches.
    if (revision.position < 0 || revision.text.isEmpty() ||
        revision.position + revision.text.size() > document->characterCount() - 1)
        return false;
    return rangeOf(document, revision.position, revision.position + int(revision.text.size()))
               .selectedText() == revision.text;
}

} // namespace

void RevisionMarks::markInserted(QTextCursor range, const QString& author, const QDateTime& time) {
    if (range.hasSelection())
        range.mergeCharFormat(markFormat(kInserted, author, time));
}

void RevisionMarks::markDeleted(const QTextCursor& range, const QString& author, const QDateTime& time) {
    if (!range.hasSelection())
        return;
    QTextDocument* document = range.document();
    // The single edit block makes the whole deletion one undo step.
    const QList<Run> parts = runs(document, range.selectionStart(), range.selectionEnd());
    QTextCursor edit(document);
    edit.beginEditBlock();
    // From the end, so earlier positions stay valid.
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        QTextCursor part = rangeOf(document, it->from, it->to);
        // Runs already marked deleted keep their first author and time. Text inserted under
        // revision is removed outright, and any other text gets the deletion mark.
        if (it->kind == kInserted)
            part.removeSelectedText();
        else if (it->kind != kDeleted)
            part.mergeCharFormat(markFormat(kDeleted, author, time));
    }
    edit.endEditBlock();
}

QList<EwdRevision> RevisionMarks::collect(QTextDocument* document, int sheet) {
    QList<EwdRevision> result;
    QString text; // the raw text, taken once the first mark is found
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const int mark = format.intProperty(KindProperty);
            if (mark != kInserted && mark != kDeleted)
                continue;
            if (text.isNull())
                text = document->toRawText();
            const int from = fragment.position();
            const int length = fragment.length();
            const QString author = format.stringProperty(AuthorProperty);
            const QDateTime time = format.property(TimeProperty).toDateTime();
            const EwdRevision::Kind kind =
                mark == kInserted ? EwdRevision::Kind::Insertion : EwdRevision::Kind::Deletion;
            // Neighbouring fragments join into one revision when kind, author and time agree and
            // the new fragment starts where the last record ends. For example, a record at 10
            // holding 4 characters and a fragment at 14 with length 3 become one record at 10
            // holding 7 characters.
            if (!result.isEmpty()) {
                EwdRevision& last = result.last();
                if (last.kind == kind && last.author == author && last.time == time &&
                    last.position + last.text.size() == from) {
                    last.text += text.mid(from, length);
                    continue;
                }
            }
            result.append({kind, sheet, from, text.mid(from, length), author, time});
        }
    }
    return result;
}

bool RevisionMarks::apply(QTextDocument* document, const EwdRevision& revision) {
    if (!matches(document, revision))
        return false;
    QTextCursor range = rangeOf(document, revision.position, revision.position + int(revision.text.size()));
    // A merge changes only the mark properties and their look, so the rest of the text's character
    // formatting stays.
    range.mergeCharFormat(markFormat(revision.kind == EwdRevision::Kind::Insertion ? kInserted : kDeleted,
                                     revision.author, revision.time));
    return true;
}

bool RevisionMarks::accept(QTextDocument* document, const EwdRevision& revision) {
    return settle(document, revision, true);
}

bool RevisionMarks::reject(QTextDocument* document, const EwdRevision& revision) {
    return settle(document, revision, false);
}

bool RevisionMarks::settle(QTextDocument* document, const EwdRevision& revision, bool accepted) {
    if (!matches(document, revision))
        return false;
    QTextCursor range = rangeOf(document, revision.position, revision.position + int(revision.text.size()));
    // The text stays for an accepted insertion and a rejected deletion.
    const bool keepText = (revision.kind == EwdRevision::Kind::Insertion) == accepted;
    if (keepText)
        unmark(range);
    else
        range.removeSelectedText();
    return true;
}

} // namespace yz::editor
