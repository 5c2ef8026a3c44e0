/*
 * Reads a chapter file without an editor, through AtomicFile and EwdCodec, maps the codec's
 * outcome onto ChapterFile::Status and turns sheets into plain text. read keeps the raw bytes
 * whatever the decode status, so a caller can still copy them.
 */
#include "chapter_file.h"

#include "editor/closed_text_document.h"
#include "editor/ewd/ewd_codec.h"
#include "platform/atomic_file.h"

#include <QFile>

namespace yz::publish {

ChapterFile::Read ChapterFile::read(const QString& path, const QString& password) {
    Read out;
    QByteArray bytes;
    QString error;
    if (!AtomicFile::read(path, &bytes, &error)) {
        out.message = error;
        return out;
    }
    const editor::EwdCodec::ReadResult r = editor::EwdCodec::read(bytes, password);
    // Taken from either the codec's result or the header check, so a file the codec could not open
    // still reports being protected.
    out.wasProtected = r.wasProtected || editor::EwdCodec::isProtected(bytes);
    out.message = r.message;
    out.bytes = bytes;
    switch (r.status) {
    case editor::EwdCodec::Status::Ok:
        out.status = Status::Ok;
        out.content = r.content;
        break;
    case editor::EwdCodec::Status::NeedsPassword:
        out.status = Status::NeedsPassword;
        break;
    case editor::EwdCodec::Status::WrongPassword:
        out.status = Status::WrongPassword;
        break;
    // A format too new to read is reported as Damaged; Unreadable is left for a file that could
    // not be read at all.
    case editor::EwdCodec::Status::Damaged:
    case editor::EwdCodec::Status::TooNew:
        out.status = Status::Damaged;
        break;
    }
    return out;
}

// Reads only the first 64 bytes; a file that cannot be opened counts as not protected.
bool ChapterFile::isProtected(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return editor::EwdCodec::isProtected(file.read(64));
}

QString ChapterFile::sheetText(const editor::EwdSheet& sheet) {
    // A plain sheet keeps its text in the html field unchanged.
    if (sheet.plain)
        return sheet.html;
    if (sheet.html.isEmpty())
        return {};
    // The closed document reads no file a picture names.
    editor::ClosedTextDocument doc;
    if (sheet.structured)
        doc.setClosedStructure(sheet.html);
    else
        doc.setClosedHtml(sheet.html);
    return doc.toPlainText();
}

QStringList ChapterFile::texts(const editor::EwdContent& content) {
    QStringList out;
    for (const editor::EwdSheet& sheet : content.sheets) {
        const QString text = sheetText(sheet);
        // Whitespace-only sheets are dropped, so positions in this list need not match sheet
        // numbers.
        if (!text.trimmed().isEmpty())
            out << text;
    }
    return out;
}

} // namespace yz::publish
