#pragma once

#include "exported_chapter.h"

#include <QByteArray>
#include <QList>

namespace yz::publish {

// A book as one text file, ready to paste into a serial site's form: the
// book's title (and "作者：" with the pen name, when there is one), then every volume's name where a new
// volume begins, every chapter's title on a line of its own with a blank line before its text. Lines end in
// CR LF, which every site's form and every editor takes.
class TxtBook {
public:
    enum class Encoding { Utf8, Gbk };

    static QString text(const QString& title, const QString& author, const QList<ExportedChapter>& chapters);
    // GBK is written as GB18030, so a character GBK lacks is kept, not lost.
    static QByteArray bytes(const QString& title, const QString& author,
                            const QList<ExportedChapter>& chapters, Encoding encoding);
};

} // namespace yz::publish
