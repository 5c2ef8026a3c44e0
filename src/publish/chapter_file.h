#pragma once

#include "editor/ewd/ewd_content.h"

#include <QString>
#include <QStringList>

namespace yz::publish {

// A chapter file read for its words, without an editor: the export, the
// search across a book and the replace in chapters that are not open.
class ChapterFile {
public:
    enum class Status { Ok, NeedsPassword, WrongPassword, Damaged, Unreadable };

    struct Read {
        Status status = Status::Unreadable;
        editor::EwdContent content;
        bool wasProtected = false;
        QString message;  // why it could not be read, for the author
        QByteArray bytes; // the file as read
    };

    // `password` opens a protected chapter; it is tried only on one.
    static Read read(const QString& path, const QString& password = QString());
    // True when the file is protected (cheap: the first bytes only).
    static bool isProtected(const QString& path);

    // The plain text of one sheet, paragraphs joined by '\n'.
    static QString sheetText(const editor::EwdSheet& sheet);
    // Every sheet's text that is not empty, in order.
    static QStringList texts(const editor::EwdContent& content);
};

} // namespace yz::publish
