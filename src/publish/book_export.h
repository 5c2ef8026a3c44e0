#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace yz::publish {

// A whole book, or one volume, written as one TXT (UTF-8 or GBK) or EPUB 3
// file, chapters in catalog order. A protected chapter goes in only when
// `password` opens it; a chapter that cannot be read is left out and named
// in the result, never passed over in silence.
class BookExport {
public:
    enum class Format { TxtUtf8, TxtGbk, Epub };

    struct Request {
        QString booksFolder;
        QString book;
        QString volume; // empty: the whole book
        Format format = Format::TxtUtf8;
        QString outPath;
        QString password;
        QString author;     // the pen name; empty: none is named
        QDateTime modified; // the EPUB's modification time
        // Texts of chapter files that are newer in the editor than on disk.
        QHash<QString, QStringList> liveTexts;
        // Called after each chapter; false stops the export (nothing written).
        std::function<bool(int done, int total)> progress;
    };

    struct Result {
        bool ok = false;
        QString error;                // for the author, when not ok
        int chapters = 0;             // chapters written
        QStringList protectedLeftOut; // "卷/章"
        QStringList unreadable;       // "卷/章：why"
        bool complete() const { return ok && protectedLeftOut.isEmpty() && unreadable.isEmpty(); }
    };

    static Result run(const Request& request);
    // "txt", "gbk" / "txt-gbk", "epub"; false for anything else.
    static bool parseFormat(const QString& text, Format* format);
};

} // namespace yz::publish
