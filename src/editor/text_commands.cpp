/*
 * Editing commands that act on the page view's caret: clipboard copy, cut and paste, select all,
 * deletion, plain insertion and a one-step font-size decrease. Deletion and insertion go through
 * the view's editor document: deleteText runs first, and markInserted gets the exact range that
 * was added. Each command then hands the cursor back to the view. The font step uses the fixed
 * size list from fontSizes through smallerSize.
 */
#include "editor/text_commands.h"

#include "editor/editor_document.h"
#include "editor/page/page_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <algorithm>

namespace yz::editor {

const QList<qreal>& TextCommands::fontSizes() {
    // Built once, on the first call, and kept in ascending order, which smallerSize relies on.
    static const QList<qreal> sizes = {5,  5.5, 6.5, 7.5, 8,  9,  10, 10.5, 11, 12, 14,
                                       16, 18,  20,  22,  24, 26, 28, 36,   48, 72};
    return sizes;
}

qreal TextCommands::smallerSize(qreal size) {
    const QList<qreal>& sizes = fontSizes();
    qreal result = size;
    // The list is ascending, so the last candidate kept is the largest one below size. For
    // example, 11 gives 10.5, 13 gives 12, and 4 finds none and stays 4. The 1e-7 margin keeps a
    // size that equals a list entry up to rounding from landing on itself.
    for (qreal candidate : sizes) {
        if (candidate < size - 1e-7)
            result = candidate;
    }
    return result;
}

void TextCommands::copy() {
    const QTextCursor cursor = m_view->textCursor();
    if (!cursor.hasSelection())
        return;
    const QTextDocumentFragment fragment = cursor.selection();
    // The clipboard takes ownership of the mime data. Both plain text and HTML are offered, so a
    // receiver without rich text still gets the words.
    auto* mime = new QMimeData;
    QString text = fragment.toPlainText();
    mime->setText(text);
    mime->setHtml(fragment.toHtml());
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TextCommands::cut() {
    QTextCursor cursor = m_view->textCursor();
    if (!cursor.hasSelection())
        return;
    // Copied before deleting, while the view's caret still holds the selection.
    copy();
    m_view->document()->deleteText(cursor);
    m_view->setTextCursor(cursor);
}

void TextCommands::paste() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    QTextCursor cursor = m_view->textCursor();
    m_view->document()->deleteText(cursor);
    // Taken after the deletion, so the range passed to markInserted covers only the pasted text.
    const int start = cursor.position();
    // HTML is tried first so that character formats survive, for instance in text copied by copy
    // above.
    if (mime->hasHtml()) {
        cursor.insertFragment(QTextDocumentFragment::fromHtml(mime->html()));
    } else if (mime->hasText()) {
        cursor.insertText(mime->text());
    } else {
        return;
    }
    m_view->document()->markInserted(cursor.document(), start, cursor.position());
    m_view->setTextCursor(cursor);
}

void TextCommands::selectAll() {
    QTextCursor cursor = m_view->textCursor();
    cursor.select(QTextCursor::Document);
    m_view->setTextCursor(cursor);
}

void TextCommands::deleteSelection() {
    QTextCursor cursor = m_view->textCursor();
    if (!cursor.hasSelection())
        return;
    m_view->document()->deleteText(cursor);
    m_view->setTextCursor(cursor);
}

void TextCommands::insertAtCaret(const QString& text) {
    if (text.isEmpty())
        return;
    QTextCursor cursor = m_view->textCursor();
    m_view->document()->deleteText(cursor);
    const int start = cursor.position();
    cursor.insertText(text);
    m_view->document()->markInserted(cursor.document(), start, cursor.position());
    m_view->setTextCursor(cursor);
}

void TextCommands::decreaseFontSize() {
    QTextCursor cursor = m_view->textCursor();
    QTextDocument* document = cursor.document();
    if (!cursor.hasSelection()) {
        // Without a selection the step applies to what is typed next.
        QTextCharFormat format;
        const qreal size = cursor.charFormat().font().pointSizeF();
        format.setFontPointSize(smallerSize(size > 0 ? size : document->defaultFont().pointSizeF()));
        cursor.mergeCharFormat(format);
        m_view->setTextCursor(cursor);
        return;
    }
    // Each run of the selection steps down from its own size, so mixed sizes
    // keep their proportions.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    struct Run {
        int from, to;
        qreal size;
    };
    // Collected first: changing formats splits the fragments being walked.
    QList<Run> runs;
    // Only the part of each fragment inside the selection counts. With a selection from 10 to 30,
    // a fragment at 25 of length 10 gives the run 25 to 30.
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            // pointSizeF is not positive when the format sets no point size, so the document's
            // default font stands in.
            qreal size = fragment.charFormat().font().pointSizeF();
            if (size <= 0)
                size = document->defaultFont().pointSizeF();
            runs.append({from, to, smallerSize(size)});
        }
    }
    // One edit block makes all the runs a single undo step.
    cursor.beginEditBlock();
    for (const Run& run : runs) {
        QTextCursor part(document);
        part.setPosition(run.from);
        part.setPosition(run.to, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setFontPointSize(run.size);
        part.mergeCharFormat(format);
    }
    cursor.endEditBlock();
}

} // namespace yz::editor
