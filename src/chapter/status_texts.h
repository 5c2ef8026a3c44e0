#pragma once

#include <QString>

namespace yz::chapter {

// The texts in which the status refresh shows the working chapter and its
// counts. The blanks inside them are part of the look authors know.
class StatusTexts {
public:
    static QString caption(const QString& book, const QString& volume, const QString& chapter,
                           qint64 chapterCount, qint64 todayCount);
    // The name the current sheet takes, shown on the sheet tab.
    static QString sheetName(qint64 chapterCount);
    // Page header and footer (the same text for both).
    static QString pageText(const QString& book, const QString& volume, const QString& chapter,
                            qint64 chapterCount);
};

} // namespace yz::chapter
