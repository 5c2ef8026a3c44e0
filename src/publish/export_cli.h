#pragma once

#include <QString>

class QTextStream;

namespace yz::publish {

// `yanzhou --data DIR --export BOOK[/VOLUME] --format txt|gbk|epub --out FILE`:
// the export without a window, for scripts. Protected chapters cannot be
// opened without a password and are left out; the run then ends with
// exit code 3 and names them.
class ExportCli {
public:
    enum Exit { Done = 0, Failed = 1, Usage = 2, Partial = 3 };

    // `target` is "书" or "书/卷".
    static int run(const QString& booksFolder, const QString& target, const QString& format,
                   const QString& outPath, QTextStream& out, QTextStream& err);
};

} // namespace yz::publish
