/*
 * Reads a copy file, decodes it with EwdCodec and maps the codec's status onto CopyText's four
 * states, each failure with a reason for the author. Only a decoded copy gets its content, joined
 * sheet text and character count. The count covers only the current sheet, while the text covers
 * every sheet.
 */
#include "copy_reader.h"

#include "chapter/word_counter.h"
#include "editor/ewd/ewd_codec.h"
#include "editor/ewd/ewd_structured_sheet.h"
#include "platform/atomic_file.h"

#include <QTextDocument>

namespace yz::recovery {

namespace {

QString sheetText(const editor::EwdSheet& sheet) {
    // Plain sheets hold their text as is in the html field.
    if (sheet.plain)
        return sheet.html;
    if (sheet.html.isEmpty())
        return QString();
    // QTextDocument is reentrant: the browser's reader thread has its own.
    QTextDocument document;
    if (sheet.structured)
        editor::EwdStructuredSheet::read(&document, sheet.html);
    else
        document.setHtml(sheet.html);
    return document.toPlainText();
}

} // namespace

CopyText CopyReader::read(const QString& path) {
    QByteArray bytes;
    QString error;
    // A failed read gives Unreadable with the read error in the reason, and no bytes.
    if (!AtomicFile::read(path, &bytes, &error)) {
        CopyText out;
        out.status = CopyText::Status::Unreadable;
        out.reason = QStringLiteral("无法读取该文件：%1").arg(error);
        return out;
    }
    return fromBytes(bytes);
}

CopyText CopyReader::fromBytes(const QByteArray& bytes) {
    CopyText out;
    out.bytes = bytes;
    const editor::EwdCodec::ReadResult read = editor::EwdCodec::read(bytes);
    switch (read.status) {
    case editor::EwdCodec::Status::Ok:
        out.status = CopyText::Status::Ok;
        out.content = read.content;
        out.text = documentText(out.content);
        out.characters = characters(out.content);
        return out;
    case editor::EwdCodec::Status::NeedsPassword:
    case editor::EwdCodec::Status::WrongPassword:
        out.status = CopyText::Status::Protected;
        out.reason = QStringLiteral("该副本有密码保护，无法预览或恢复。请用“文件—打开”并输入密码查看。");
        return out;
    // Too new and damaged copies both end in the Damaged status, with the codec's message as the
    // reason.
    case editor::EwdCodec::Status::TooNew:
    case editor::EwdCodec::Status::Damaged:
        break;
    }
    out.status = CopyText::Status::Damaged;
    out.reason = QStringLiteral("该副本已损坏，无法预览或恢复：%1").arg(read.message);
    return out;
}

QString CopyReader::documentText(const editor::EwdContent& content) {
    // A single sheet gets no header line.
    if (content.sheets.size() == 1)
        return sheetText(content.sheets.first());
    QStringList parts;
    for (int i = 0; i < content.sheets.size(); ++i)
        parts << QStringLiteral("—— 第%1页工作表 ——").arg(i + 1) << sheetText(content.sheets.at(i));
    return parts.join(QLatin1Char('\n'));
}

qint64 CopyReader::characters(const editor::EwdContent& content) {
    if (content.sheets.isEmpty())
        return 0;
    // An out-of-range current sheet is pulled into range: -1 counts sheet 0, and 5 with three
    // sheets counts sheet 2.
    const int current = std::clamp(content.currentSheet, 0, int(content.sheets.size()) - 1);
    QString text = sheetText(content.sheets.at(current));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return chapter::WordCounter::count(text);
}

} // namespace yz::recovery
