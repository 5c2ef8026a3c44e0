#pragma once

#include "book_export.h"

#include <QString>

class QTextStream;

namespace yz::publish {

// `yanzhou --data DIR --export BOOK[/VOLUME] [--format txt|gbk|epub] --out FILE
// [--author PEN_NAME]`: the export without a window, for scripts. Protected
// chapters cannot be opened without a password and are left out; the run
// then ends with exit code 3 and names them.
class ExportCli {
public:
    enum Exit { Done = 0, Failed = 1, Usage = 2, Partial = 3 };

    // `target` is "书" or "书/卷".
    static int run(const QString& booksFolder, const QString& target, const QString& format,
                   const QString& outPath, const QString& author, QTextStream& out, QTextStream& err);

    // The format asked for, or, without one, the one the file's extension
    // names (.txt is UTF-8 text, .epub an EPUB). A format the extension
    // contradicts is refused: an EPUB named .txt is no use to anyone.
    // False with `error` set when the two do not agree or cannot say.
    static bool chooseFormat(const QString& format, const QString& outPath, BookExport::Format* chosen,
                             QString* error);
};

} // namespace yz::publish
