/*
 * Find and replace over a QTextDocument. find searches from a cursor and, on a miss, once more
 * from the start or end of the document. replace swaps a single match that is already selected,
 * and replaceAll walks forward through every match inside one edit block. A Replacer, when given,
 * does each substitution instead of plain insertion.
 */
#include "editor/text_finder.h"

#include <QTextDocument>

namespace yz::editor {

namespace {

QTextDocument::FindFlags flags(const TextFinder::Options& options) {
    QTextDocument::FindFlags result;
    if (options.caseSensitive)
        result |= QTextDocument::FindCaseSensitively;
    if (options.wholeWords)
        result |= QTextDocument::FindWholeWords;
    if (options.backward)
        result |= QTextDocument::FindBackward;
    return result;
}

bool sameText(const QString& a, const QString& b, bool caseSensitive) {
    return a.compare(b, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

} // namespace

QTextCursor TextFinder::find(QTextDocument* document, const QTextCursor& from, const QString& text,
                             const Options& options) {
    if (text.isEmpty())
        return QTextCursor();
    QTextCursor found = document->find(text, from, flags(options));
    if (found.isNull()) {
        // Nothing was found past from, so the search runs again from the start, or from the end
        // when going backward; a second miss returns the null cursor.
        QTextCursor wrap(document);
        wrap.movePosition(options.backward ? QTextCursor::End : QTextCursor::Start);
        found = document->find(text, wrap, flags(options));
    }
    return found;
}

bool TextFinder::replace(QTextCursor& cursor, const QString& text, const QString& replacement,
                         const Options& options, const Replacer& replaceWith) {
    // The selection must equal text under the case option. Anything else, including no selection,
    // leaves the document untouched and returns false.
    if (!cursor.hasSelection() || !sameText(cursor.selectedText(), text, options.caseSensitive))
        return false;
    if (replaceWith)
        replaceWith(cursor, replacement);
    else
        cursor.insertText(replacement);
    return true;
}

int TextFinder::replaceAll(QTextDocument* document, const QString& text, const QString& replacement,
                           const Options& options, const Replacer& replaceWith) {
    if (text.isEmpty())
        return 0;
    // Forced forward so the loop moves from the start toward the end and stops when no match is
    // left.
    Options forward = options;
    forward.backward = false;
    int count = 0;
    QTextCursor edit(document);
    edit.beginEditBlock();
    QTextCursor at(document);
    while (true) {
        QTextCursor found = document->find(text, at, flags(forward));
        if (found.isNull())
            break;
        if (replaceWith)
            replaceWith(found, replacement);
        else
            found.insertText(replacement);
        ++count;
        // Continue after the replacement so a replacement that contains the
        // text is not replaced again.
        at = found;
    }
    edit.endEditBlock();
    return count;
}

} // namespace yz::editor
