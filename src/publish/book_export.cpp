/*
 * Exports a whole book, or one of its volumes, as a single file. run takes the catalog's outline
 * of the chapters and gets each chapter's text either from the editor's live texts or from its
 * file. It then hands the gathered list to the TXT or EPUB writer and writes the bytes in one
 * atomic step. Protected or unreadable chapters are collected into the result instead of stopping
 * the export, and the progress callback can cancel before anything is written. parseFormat turns a
 * typed format name into a Format.
 */
#include "book_export.h"

#include "book_outline.h"
#include "chapter_file.h"
#include "epub_book.h"
#include "platform/atomic_file.h"
#include "txt_book.h"

namespace yz::publish {

bool BookExport::parseFormat(const QString& text, Format* format) {
    // The text is trimmed and lowercased first, so " EPUB " and "Txt" also match; "txt",
    // "txt-utf8" and "utf8" all mean UTF-8 text.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("txt") || t == QLatin1String("txt-utf8") || t == QLatin1String("utf8"))
        *format = Format::TxtUtf8;
    else if (t == QLatin1String("gbk") || t == QLatin1String("txt-gbk"))
        *format = Format::TxtGbk;
    else if (t == QLatin1String("epub"))
        *format = Format::Epub;
    else
        return false;
    return true;
}

BookExport::Result BookExport::run(const Request& request) {
    Result result;
    const BookOutline outline = BookOutline::of(request.booksFolder, request.book, request.volume);
    if (!outline.found) {
        result.error = request.volume.isEmpty()
                           ? QStringLiteral("书籍目录里没有“%1”这本书。").arg(request.book)
                           : QStringLiteral("“%1”里没有“%2”这一卷。").arg(request.book, request.volume);
        return result;
    }
    QList<ExportedChapter> chapters;
    chapters.reserve(outline.chapters.size());
    // total counts every chapter in the outline, including those left out later, so progress still
    // reaches total of total when chapters are skipped.
    const int total = int(outline.chapters.size());
    for (int i = 0; i < total; ++i) {
        const BookOutline::Chapter& c = outline.chapters.at(i);
        const QString name = c.volume + QLatin1Char('/') + c.name;
        QStringList texts;
        // A path in liveTexts wins over the file, so an unsaved editor text is what gets exported,
        // and such a chapter never needs the password.
        if (request.liveTexts.contains(c.path)) {
            texts = request.liveTexts.value(c.path);
        } else {
            const ChapterFile::Read read = ChapterFile::read(c.path, request.password);
            switch (read.status) {
            case ChapterFile::Status::Ok:
                texts = ChapterFile::texts(read.content);
                break;
            case ChapterFile::Status::NeedsPassword:
            case ChapterFile::Status::WrongPassword:
                result.protectedLeftOut << name;
                break;
            case ChapterFile::Status::Damaged:
            case ChapterFile::Status::Unreadable:
                result.unreadable << name + QStringLiteral("：") + read.message;
                break;
            }
            // A chapter that was not read still reports progress before it is skipped, so the
            // count advances and cancelling stays possible; nothing is added to chapters for it.
            if (read.status != ChapterFile::Status::Ok) {
                if (request.progress && !request.progress(i + 1, total)) {
                    result.error = QStringLiteral("导出已取消，没有写入文件。");
                    return result;
                }
                continue;
            }
        }
        // The chapter's sheets are joined with a blank line between them into one body.
        chapters.append({c.volume, c.name, texts.join(QStringLiteral("\n\n"))});
        if (request.progress && !request.progress(i + 1, total)) {
            result.error = QStringLiteral("导出已取消，没有写入文件。");
            return result;
        }
    }
    // When every chapter was left out, no file is written, and the lists of left-out chapters
    // still come back in the result.
    if (chapters.isEmpty()) {
        result.error = QStringLiteral("没有可以导出的章节。");
        return result;
    }
    // For example, book "长河" with volume "上卷" gives the title "长河 上卷"; with no volume the title is
    // the book alone.
    const QString title =
        request.volume.isEmpty() ? request.book : request.book + QStringLiteral(" ") + request.volume;
    QByteArray bytes;
    switch (request.format) {
    case Format::TxtUtf8:
        bytes = TxtBook::bytes(title, request.author, chapters, TxtBook::Encoding::Utf8);
        break;
    case Format::TxtGbk:
        bytes = TxtBook::bytes(title, request.author, chapters, TxtBook::Encoding::Gbk);
        break;
    case Format::Epub:
        // Without a valid modified time the EPUB is stamped with the current UTC time, so two
        // exports of the same text can differ in their bytes.
        bytes =
            EpubBook::bytes(title, request.author, chapters,
                            request.modified.isValid() ? request.modified : QDateTime::currentDateTimeUtc());
        if (bytes.isEmpty()) {
            result.error = QStringLiteral("EPUB 文件没能生成（内存不足？）。");
            return result;
        }
        break;
    }
    QString error;
    // The file is written only after all text is gathered and built, so a cancel or any earlier
    // failure leaves outPath untouched.
    if (!AtomicFile::write(request.outPath, bytes, &error)) {
        result.error = QStringLiteral("没能写入“%1”：%2").arg(request.outPath, error);
        return result;
    }
    result.ok = true;
    result.chapters = int(chapters.size());
    return result;
}

} // namespace yz::publish
