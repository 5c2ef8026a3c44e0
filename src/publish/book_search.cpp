/*
 * Finds and replaces text across a book's chapters. find walks a BookOutline, taking sheet texts
 * from the editor's live texts or from each chapter file, and lists every hit with its sheet,
 * occurrence number and a short context. locate and replaceInDocument work on an open chapter's
 * documents, while replaceInFile rewrites a closed chapter file. findIn, locate, replacePlain and
 * replaceInDocument all count occurrences left to right in the plain text without overlap, so an
 * occurrence number from find points to the same place in each.
 */
#include "book_search.h"

#include "chapter_file.h"
#include "editor/closed_text_document.h"
#include "editor/editor_document.h"
#include "editor/ewd/ewd_codec.h"
#include "editor/ewd/ewd_structured_sheet.h"
#include "platform/atomic_file.h"
#include "replace_record.h"

#include <QTextCursor>

namespace yz::publish {

QList<BookSearch::Hit> BookSearch::findIn(const QString& text, const QString& needle, int sheet,
                                          int contextChars) {
    QList<Hit> hits;
    // An empty needle would match at position 0 and never advance, so it gives no hits.
    if (needle.isEmpty())
        return hits;
    int occurrence = 0;
    // The next search starts past the end of this match, so overlapping matches are not counted:
    // "aa" in "aaa" is found once, at 0.
    for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + needle.size())) {
        Hit hit;
        hit.sheet = sheet;
        hit.occurrence = occurrence++;
        hit.position = int(at);
        // The context takes up to contextChars on each side, clipped to the text; a match at 3
        // with contextChars 10 starts at 0, so no leading ellipsis is added. simplified then turns
        // line breaks and runs of spaces into single spaces.
        const qsizetype from = qMax<qsizetype>(0, at - contextChars);
        const qsizetype to = qMin(text.size(), at + needle.size() + contextChars);
        hit.context = text.mid(from, to - from).simplified();
        if (from > 0)
            hit.context.prepend(QStringLiteral("…"));
        if (to < text.size())
            hit.context.append(QStringLiteral("…"));
        hits.append(hit);
    }
    return hits;
}

BookSearch::Found BookSearch::find(const BookOutline& outline, const QString& needle, const QString& password,
                                   const QHash<QString, QStringList>& live) {
    Found found;
    for (const BookOutline::Chapter& c : outline.chapters) {
        QStringList sheets;
        // Live sheets are searched as given, so a chapter open in the editor is searched with its
        // unsaved text and needs no password.
        if (live.contains(c.path)) {
            sheets = live.value(c.path);
        } else {
            const ChapterFile::Read read = ChapterFile::read(c.path, password);
            const QString name = c.volume + QLatin1Char('/') + c.name;
            if (read.status == ChapterFile::Status::NeedsPassword ||
                read.status == ChapterFile::Status::WrongPassword) {
                // Locked chapters are listed apart from unreadable ones and are not counted in
                // chapters.
                found.lockedOut << name;
                continue;
            }
            if (read.status != ChapterFile::Status::Ok) {
                found.unreadable << name + QStringLiteral("：") + read.message;
                continue;
            }
            for (const editor::EwdSheet& sheet : read.content.sheets)
                sheets << ChapterFile::sheetText(sheet);
        }
        // chapters counts every chapter actually searched, whether or not it had a hit.
        ++found.chapters;
        for (int s = 0; s < sheets.size(); ++s) {
            // hit.sheet is the sheet's index within this chapter; path, volume and chapter are
            // filled in here because findIn sees only the text.
            for (Hit hit : findIn(sheets.at(s), needle, s)) {
                hit.path = c.path;
                hit.volume = c.volume;
                hit.chapter = c.name;
                found.hits.append(hit);
            }
        }
    }
    return found;
}

namespace {

// Replaces in plain text; `only` -1 for all. Returns how many.
int replacePlain(QString& text, const QString& needle, const QString& replacement, int only) {
    int count = 0;
    int occurrence = 0;
    QString out;
    qsizetype last = 0;
    for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + needle.size())) {
        // With only >= 0, just that occurrence is replaced, but occurrence keeps counting every
        // match, so the index agrees with findIn. For example, in "ab ab ab" with only 1, the "ab"
        // at 3 is replaced.
        if (only < 0 || occurrence == only) {
            out += QStringView(text).mid(last, at - last);
            out += replacement;
            last = at + needle.size();
            ++count;
        }
        ++occurrence;
    }
    // text is rebuilt only when something was replaced; otherwise it stays untouched.
    if (count > 0) {
        out += QStringView(text).mid(last);
        text = out;
    }
    return count;
}

// Replaces in rich text through a document, so every character keeps its format.
int replaceRich(editor::EwdSheet& sheet, const QString& needle, const QString& replacement, int only) {
    editor::ClosedTextDocument doc;
    // Structured sheets and HTML sheets load through different setters. The result is written back
    // in structured form when EwdStructuredSheet can produce one, else as HTML.
    if (sheet.structured)
        doc.setClosedStructure(sheet.html);
    else
        doc.setClosedHtml(sheet.html);
    QList<QTextCursor> found;
    for (QTextCursor c = doc.find(needle, 0, QTextDocument::FindCaseSensitively); !c.isNull();
         c = doc.find(needle, c, QTextDocument::FindCaseSensitively))
        found.append(c);
    int count = 0;
    // Going from the last match backward means the length change of one replacement cannot shift a
    // match that is not yet replaced.
    for (qsizetype i = found.size() - 1; i >= 0; --i) {
        if (only >= 0 && i != only)
            continue;
        QTextCursor c = found.at(i);
        // Inserting with the match's own character format keeps its bold, colour and the like on
        // the new words.
        c.insertText(replacement, c.charFormat());
        ++count;
    }
    if (count > 0) {
        const std::optional<QString> structure = editor::EwdStructuredSheet::write(&doc);
        sheet.html = structure ? *structure : doc.toHtml();
        sheet.structured = structure.has_value();
    }
    return count;
}

} // namespace

int BookSearch::replaceInDocument(editor::EditorDocument& document, const QString& needle,
                                  const QString& replacement, int sheet, int only) {
    if (needle.isEmpty())
        return 0;
    int count = 0;
    for (int s = 0; s < document.sheetCount(); ++s) {
        if (sheet >= 0 && s != sheet)
            continue;
        QTextDocument* text = document.sheet(s);
        // The occurrences as the search counted them: in the plain text,
        // one after another without overlapping.
        QList<int> positions;
        // Positions found in the plain text are used as cursor positions; the check below skips
        // any place where the two do not line up.
        const QString plain = text->toPlainText();
        for (qsizetype at = plain.indexOf(needle); at >= 0; at = plain.indexOf(needle, at + needle.size()))
            positions.append(int(at));
        // A sheet with no match, or without the asked-for occurrence, is skipped before an edit
        // block is opened.
        if (positions.isEmpty() || (only >= 0 && only >= positions.size()))
            continue;
        QTextCursor cursor(text);
        // One edit block per sheet groups that sheet's replacements into a single undo step.
        cursor.beginEditBlock();
        // Backward, so each replacement leaves the earlier positions valid.
        for (qsizetype i = positions.size() - 1; i >= 0; --i) {
            // only applies only when a single sheet is named; with sheet -1, every occurrence in
            // every sheet is replaced.
            if (sheet >= 0 && only >= 0 && i != only)
                continue;
            QTextCursor at(text);
            at.setPosition(positions.at(i));
            at.setPosition(positions.at(i) + int(needle.size()), QTextCursor::KeepAnchor);
            if (at.selectedText() != needle)
                continue; // a table or picture stands between: not the same text
            // The match is copied onto the one edit-block cursor so that every change joins that
            // block.
            cursor.setPosition(at.anchor());
            cursor.setPosition(at.position(), QTextCursor::KeepAnchor);
            document.replaceText(cursor, replacement);
            ++count;
        }
        cursor.endEditBlock();
    }
    return count;
}

BookSearch::Replaced BookSearch::replaceInFile(const QString& path, const QString& password,
                                               const QString& needle, const QString& replacement, int sheet,
                                               int only, const KeepBefore& keep) {
    Replaced r;
    if (needle.isEmpty()) {
        r.error = QStringLiteral("查找的文字是空的。");
        return r;
    }
    const ChapterFile::Read read = ChapterFile::read(path, password);
    if (read.status == ChapterFile::Status::NeedsPassword ||
        read.status == ChapterFile::Status::WrongPassword) {
        r.error = QStringLiteral("加密章节，密码不对，未改动。");
        return r;
    }
    if (read.status != ChapterFile::Status::Ok) {
        r.error = read.message.isEmpty() ? QStringLiteral("读不出这一章，未改动。") : read.message;
        return r;
    }
    editor::EwdContent content = read.content;
    const auto texts = [](const editor::EwdContent& of) {
        QStringList sheets;
        for (const editor::EwdSheet& s : of.sheets)
            sheets << ChapterFile::sheetText(s);
        return ReplaceRecord::textHash(sheets);
    };
    // A chapter with revisions is refused before anything is changed; it has to be replaced in the
    // editor.
    if (!content.revisions.isEmpty()) {
        r.error = QStringLiteral("这一章有修订记录，请打开后在编辑器里替换。");
        return r;
    }
    for (int s = 0; s < content.sheets.size(); ++s) {
        if (sheet >= 0 && s != sheet)
            continue;
        editor::EwdSheet& target = content.sheets[s];
        // only counts within one sheet, so it is used only when a single sheet is named; otherwise
        // every occurrence is replaced.
        const int limit = sheet >= 0 ? only : -1;
        // Plain sheets keep their text in html and are replaced as plain text; the others go
        // through a rich-text document.
        r.count += target.plain ? replacePlain(target.html, needle, replacement, limit)
                                : replaceRich(target, needle, replacement, limit);
    }
    // No match still counts as ok, with count 0 and the file not written.
    if (r.count == 0) {
        r.ok = true;
        return r;
    }
    // A protected chapter is written back encrypted with the same password; an unprotected one
    // stays unprotected.
    const QByteArray bytes = editor::EwdCodec::write(content, read.wasProtected ? password : QString());
    if (bytes.isEmpty()) {
        r.error = QStringLiteral("替换后的章节没能生成，未改动。");
        r.count = 0;
        return r;
    }
    QString error;
    // The copy is made after the new bytes exist but before the file is written, so a failed copy
    // leaves the chapter unchanged. Every failure resets count to 0, so callers do not record the
    // chapter.
    if (keep) {
        // The bytes as read, not as decoded: the copy is exactly what the
        // author had.
        if ((r.copy = keep(read.bytes, &error)).isEmpty()) {
            r.error = QStringLiteral("没能先留下替换前的副本（%1），未改动。").arg(error);
            r.count = 0;
            return r;
        }
    }
    if (!AtomicFile::write(path, bytes, &error)) {
        r.error = QStringLiteral("没能写入：%1").arg(error);
        r.count = 0;
        return r;
    }
    r.ok = true;
    // The written bytes' hash and size, and the text hashes before and after, let BookReplaceUndo
    // tell later whether the file still holds this replace.
    r.writtenHash = ReplaceRecord::bytesHash(bytes);
    r.writtenSize = bytes.size();
    r.textBefore = texts(read.content);
    r.textAfter = texts(content);
    return r;
}

QTextCursor BookSearch::locate(QTextDocument* text, const QString& needle, int occurrence) {
    // A null cursor comes back for a missing document, an empty needle, a negative index, or fewer
    // occurrences than asked for.
    if (!text || needle.isEmpty() || occurrence < 0)
        return {};
    const QString plain = text->toPlainText();
    qsizetype at = plain.indexOf(needle);
    // Steps forward occurrence times by the same non-overlapping rule as findIn, so occurrence 2
    // is the third match.
    for (int i = 0; at >= 0 && i < occurrence; ++i)
        at = plain.indexOf(needle, at + needle.size());
    if (at < 0)
        return {};
    QTextCursor cursor(text);
    cursor.setPosition(int(at));
    // The anchor sits at the match's start and the position at its end, so the match is selected.
    cursor.setPosition(int(at + needle.size()), QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace yz::publish
