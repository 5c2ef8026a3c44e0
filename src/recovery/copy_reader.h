#pragma once

#include "editor/ewd/ewd_content.h"

#include <QByteArray>
#include <QString>

namespace yz::recovery {

// What a copy holds, read without any widget: its text, the program's own
// count of it, or why it cannot be shown.
struct CopyText {
    enum class Status { Ok, Protected, Damaged, Unreadable };
    Status status = Status::Unreadable;
    QString reason;   // for the author, when not Ok
    QByteArray bytes; // the file as read
    editor::EwdContent content;
    QString text;          // the sheets' text, lines joined by '\n'
    qint64 characters = 0; // as the status refresh counts them
    bool ok() const { return status == Status::Ok; }
};

class CopyReader {
public:
    static CopyText read(const QString& path);
    static CopyText fromBytes(const QByteArray& bytes);
    // The text a compare view shows of a document: its sheets one after the
    // other (a document of several sheets marks where each begins).
    static QString documentText(const editor::EwdContent& content);
    // The count the status bar would show for the document: its current
    // sheet's text through the word counter.
    static qint64 characters(const editor::EwdContent& content);
};

} // namespace yz::recovery
