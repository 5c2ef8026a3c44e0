#pragma once

#include "exported_chapter.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace yz::publish {

// A book as an EPUB 3 file: one XHTML page per chapter, a navigation
// document that lists the chapters under their volumes, the book's own
// stable identifier. Characters XML cannot carry are left out of the pages.
class EpubBook {
public:
    // Empty when the archive could not be built. `author` (the pen name) is
    // the book's creator; an empty one names none.
    static QByteArray bytes(const QString& title, const QString& author,
                            const QList<ExportedChapter>& chapters, const QDateTime& modified);

    // Text for XML: &, <, > and quotes escaped, characters XML forbids dropped.
    static QString escape(const QString& text);
};

} // namespace yz::publish
