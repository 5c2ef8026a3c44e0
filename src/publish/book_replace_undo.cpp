/*
 * Keeps what is needed to take back a replace across a book, and takes it back. Before a chapter
 * file is rewritten, keepCopy saves its bytes in the backup folder under a name no copy has yet.
 * entry names the chapter the way the record does, and remember adds the changed chapters to the
 * record file on disk. undo reads that record and decides, chapter by chapter, whether the file
 * still holds the replaced text, was changed since, or is open in the editor. It writes the kept
 * bytes back where it may, then saves the record with only the chapters worth another try.
 */
#include "book_replace_undo.h"

#include "chapter_file.h"
#include "editor/ewd/ewd_codec.h"
#include "platform/atomic_file.h"
#include "platform/data_dir.h"
#include "platform/log_categories.h"
#include "platform/prompter.h"
#include "recovery/backup_listing.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <optional>

namespace yz::publish {

namespace {

// A name for a new copy that no copy has yet: two chapters of one name in
// different volumes, changed in the same second, each get their own.
QString freeName(const QString& folder, const QDateTime& at,
                 const std::function<QString(const QDateTime&)>& nameAt) {
    // Moves forward one second at a time until the name is free: if the name for 10:00:00 exists,
    // 10:00:01 is tried next, and so on. The folder is checked on disk at each step, so copies
    // already written in the same run are seen.
    QDateTime when = at;
    QString name = nameAt(when);
    while (QFileInfo::exists(DataDir::join(folder, name))) {
        when = when.addSecs(1);
        name = nameAt(when);
    }
    return name;
}

QString keepAs(const QString& folder, const QString& name, const QByteArray& bytes, QString* error) {
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // stops the copy.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("无法建立备份文件夹“%1”").arg(QDir::toNativeSeparators(folder));
        return QString();
    }
    // An empty name is the failure signal callers test for; after a failed keepCopy the chapter
    // must not be rewritten.
    return AtomicFile::write(DataDir::join(folder, name), bytes, error) ? name : QString();
}

// The sheets' texts of a chapter file's bytes; nullopt when they cannot be
// read (damaged, or protected and `password` does not open it).
std::optional<QStringList> textsOf(const QByteArray& bytes, const QString& password) {
    const editor::EwdCodec::ReadResult r = editor::EwdCodec::read(bytes, password);
    // Any status other than Ok gives nullopt, including a password that does not open the file, so
    // callers cannot tell damaged from locked here.
    if (r.status != editor::EwdCodec::Status::Ok)
        return std::nullopt;
    QStringList sheets;
    for (const editor::EwdSheet& sheet : r.content.sheets)
        sheets << ChapterFile::sheetText(sheet);
    return sheets;
}

QString absolute(const QString& path) {
    // Paths are compared in absolute form, so a relative and an absolute spelling of the open
    // chapter still match; an empty path stays empty, so nothing matches when no chapter is open.
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

} // namespace

QString BookReplaceUndo::keepCopy(const QString& backupFolder, const QString& chapterFile,
                                  const QByteArray& bytes, const QDateTime& at, QString* error) {
    // completeBaseName drops only the last suffix, so "第一章.ewd" gives "第一章" as the chapter part of
    // the copy's name.
    const QString chapter = QFileInfo(chapterFile).completeBaseName();
    const QString name = freeName(backupFolder, at, [&chapter](const QDateTime& when) {
        return recovery::BackupListing::preReplaceName(chapter, when);
    });
    return keepAs(backupFolder, name, bytes, error);
}

ReplaceRecord::Chapter BookReplaceUndo::entry(const ReplacePlaces& places, const QString& path) {
    ReplaceRecord::Chapter c;
    // The file is stored relative to the books folder, and undo joins it back onto the folder it
    // is given. The name is the parent folder's name plus the file's base name, the "卷/章" form
    // used in messages.
    c.file = QDir(places.booksFolder).relativeFilePath(path);
    const QFileInfo file(path);
    c.name = file.dir().dirName() + QLatin1Char('/') + file.completeBaseName();
    return c;
}

bool BookReplaceUndo::remember(const ReplacePlaces& places, const QString& book, const QString& needle,
                               const QString& replacement, const QList<ReplaceRecord::Chapter>& changed,
                               const QDateTime& at, QString* error) {
    // When nothing changed there is nothing to record, and the record file is left as it is.
    if (changed.isEmpty())
        return true;
    std::optional<ReplaceRecord> record = ReplaceRecord::load(places.recordFile);
    // A record that cannot be loaded, or that belongs to other words or another book, is replaced
    // by a new one, so only the latest replace can be taken back; repeating the same replace adds
    // its chapters to those already in the record.
    if (!record || !record->sameReplace(book, needle, replacement)) {
        record = ReplaceRecord();
        record->book = book;
        record->needle = needle;
        record->replacement = replacement;
    }
    // The time moves to the latest replace, even when the chapters join an older record.
    record->time = at;
    int count = 0;
    QStringList names;
    for (const ReplaceRecord::Chapter& c : changed) {
        record->add(c);
        count += c.count;
        names << QStringLiteral("%1（%2 处）").arg(c.name).arg(c.count);
    }
    // The chapters and how many, not the words: the log never holds the text.
    qCInfo(lcSave).noquote() << QStringLiteral("全书替换：《%1》%2 处，%3 章：%4；替换前副本在备份文件夹")
                                    .arg(book)
                                    .arg(count)
                                    .arg(changed.size())
                                    .arg(names.join(QStringLiteral("、")));
    // On failure, error carries the reason to the caller.
    if (!record->save(places.recordFile, error)) {
        qCWarning(lcSave).noquote() << "全书替换记录没能写入" << places.recordFile;
        return false;
    }
    return true;
}

QString BookReplaceUndo::Outcome::message() const {
    if (!hadRecord)
        return QStringLiteral("没有可以撤销的全书替换。");
    QString text = restored.isEmpty() ? QStringLiteral("没有章节还原。")
                                      : QStringLiteral("已还原 %1 章：%2。")
                                            .arg(restored.size())
                                            .arg(restored.join(QStringLiteral("、")));
    if (!notRestored.isEmpty())
        text += QStringLiteral("\n没有还原的章节：\n") + notRestored.join(QLatin1Char('\n'));
    return text;
}

BookReplaceUndo::Outcome BookReplaceUndo::undo(const ReplacePlaces& places, const OpenChapter& open,
                                               const QString& password, Prompter* prompter,
                                               const QDateTime& now) {
    Outcome out;
    // A missing or unloadable record leaves hadRecord false and changes nothing.
    std::optional<ReplaceRecord> record = ReplaceRecord::load(places.recordFile);
    if (!record)
        return out;
    out.hadRecord = true;
    const QString openPath = absolute(open.path);
    // At the end, left becomes the record's chapter list. Chapters that failed for good are
    // dropped from the record, but their text remains in the named copy.
    QList<ReplaceRecord::Chapter> left; // to try again later
    for (const ReplaceRecord::Chapter& c : std::as_const(record->chapters)) {
        const QString path = DataDir::join(places.booksFolder, c.file);
        const QString copyPath = DataDir::join(places.backupFolder, c.copy);
        // tryAgain decides whether the chapter stays in the record: true for passing causes (open
        // in the editor, a failed read or write), false where another try could not help.
        auto fail = [&](const QString& why, bool tryAgain) {
            out.notRestored << c.name + QStringLiteral("：") + why;
            if (tryAgain)
                left.append(c);
        };
        // The open chapter's file is never written here. When the editor's text hashes the same as
        // before the replace, the author has already undone it there, so it counts as restored;
        // otherwise it stays in the record for later.
        if (absolute(path) == openPath) {
            // The editor's text is the chapter's newest: its file is the
            // editor's to write.
            if (ReplaceRecord::textHash(open.sheets) == c.textBefore)
                out.restored << c.name; // taken back in the editor already
            else
                fail(QStringLiteral("正在编辑器里打开，没有改动它的文件。请在编辑器里撤消，"
                                    "或换到别的章节后再点“撤销全书替换”。"),
                     true);
            continue;
        }
        // A chapter file that is gone or renamed is dropped from the record; its copy remains for
        // the author to open by hand.
        if (!QFileInfo(path).isFile()) {
            fail(QStringLiteral("章节文件已不在（改了名或删除了？）。替换前的文字在备份浏览的副本“%1”里。")
                     .arg(c.copy),
                 false);
            continue;
        }
        QByteArray before;
        QString error;
        if (!AtomicFile::read(copyPath, &before, &error)) {
            fail(QStringLiteral("替换前副本“%1”读不出：%2").arg(c.copy, error), false);
            continue;
        }
        QByteArray current;
        if (!AtomicFile::read(path, &current, &error)) {
            fail(QStringLiteral("读不出章节文件：%1").arg(error), true);
            continue;
        }
        // Bytes already equal to the copy count as restored, with nothing written.
        if (current == before) {
            out.restored << c.name;
            continue;
        }
        // The file counts as exactly what the replace left when it was not written through the
        // editor and both its size and its byte hash match what the replace wrote; the size is
        // compared first, so the hash is taken only on a size match.
        bool asReplaced = !c.throughEditor() && current.size() == c.writtenSize &&
                          ReplaceRecord::bytesHash(current) == c.writtenHash;
        // When the bytes fail that test, the sheets' texts are compared instead, which needs the
        // password to open a protected file. Text equal to textBefore means it is already back;
        // text equal to textAfter means it was only saved again and is still as replaced. An
        // unreadable file leaves asReplaced false, so the author is asked.
        if (!asReplaced) {
            // Saved again since (the editor's own save, a protected chapter
            // encrypted anew): the same words count as unchanged.
            if (const std::optional<QStringList> texts = textsOf(current, password)) {
                const QByteArray now = ReplaceRecord::textHash(*texts);
                if (now == c.textBefore) {
                    out.restored << c.name;
                    continue;
                }
                asReplaced = now == c.textAfter;
            }
        }
        // Any other text means the chapter was changed after the replace. It is overwritten only
        // when the prompter answers Yes; with no prompter, it is left alone.
        if (!asReplaced) {
            MessageRequest ask;
            ask.caption = QStringLiteral("撤销全书替换");
            ask.text = QStringLiteral("“%1”在全书替换之后又改过。\n仍然换回替换前的文字吗？"
                                      "它现在的文字会先另存一份副本（备份浏览里的“恢复前”副本）。")
                           .arg(c.name);
            ask.icon = MessageIcon::Question;
            ask.buttons = MessageButtons::YesNo;
            ask.defaultButton = Answer::No;
            if (!prompter || prompter->message(ask) != Answer::Yes) {
                fail(QStringLiteral("替换之后又改过，没有还原。替换前的文字在备份浏览的副本“%1”里。")
                         .arg(c.copy),
                     false);
                continue;
            }
            const QString chapter = QFileInfo(path).completeBaseName();
            // The current text is saved first as a 恢复前 copy named from the undo's time. If that
            // copy fails, the chapter is not overwritten and stays in the record for another try.
            const QString keep = freeName(places.backupFolder, now, [&chapter](const QDateTime& when) {
                return recovery::BackupListing::preRestoreName(chapter, when);
            });
            if (keepAs(places.backupFolder, keep, current, &error).isEmpty()) {
                fail(QStringLiteral("现在的文字没能先留副本（%1），没有还原。").arg(error), true);
                continue;
            }
        }
        // The copy's bytes are written back unchanged, so a protected chapter returns with its
        // earlier encryption and no password is needed.
        if (!AtomicFile::write(path, before, &error)) {
            fail(QStringLiteral("没能写入：%1").arg(error), true);
            continue;
        }
        out.restored << c.name;
    }
    // The record is saved even when left is empty.
    record->chapters = left;
    QString error;
    if (!record->save(places.recordFile, &error))
        out.notRestored << QStringLiteral("全书替换记录没能更新：%1").arg(error);
    QStringList names;
    // section takes the text before the first full-width colon, which is the chapter name in each
    // "卷/章：why" line; a failed record save contributes its own leading words instead.
    for (const QString& line : std::as_const(out.notRestored))
        names << line.section(QStringLiteral("："), 0, 0);
    qCInfo(lcSave).noquote() << QStringLiteral("撤销全书替换：《%1》还原 %2 章%3%4")
                                    .arg(record->book)
                                    .arg(out.restored.size())
                                    .arg(out.restored.isEmpty()
                                             ? QString()
                                             : QStringLiteral("（%1）").arg(
                                                   out.restored.join(QStringLiteral("、"))))
                                    .arg(names.isEmpty() ? QString()
                                                         : QStringLiteral("，未还原 %1 章（%2）")
                                                               .arg(names.size())
                                                               .arg(names.join(QStringLiteral("、"))));
    return out;
}

} // namespace yz::publish
