/*
 * Builds the fixed-format status strings by plain concatenation of literals, the given names and
 * decimal counts. Names go in as given, with no trimming or escaping. Only caption carries today's
 * count; pageText leaves out the program label and today's count.
 */
#include "status_texts.h"

namespace yz::chapter {

QString StatusTexts::caption(const QString& book, const QString& volume, const QString& chapter,
                             qint64 chapterCount, qint64 todayCount) {
    return QStringLiteral("砚舟 V1.0 免费版  当前书：") + book + QStringLiteral("  今日字数：") +
           QString::number(todayCount) + QStringLiteral("  当前卷：") + volume +
           QStringLiteral("    当前章节：") + chapter + QStringLiteral("  字数：") +
           QString::number(chapterCount);
}

QString StatusTexts::sheetName(qint64 chapterCount) {
    return QStringLiteral("统计字数：") + QString::number(chapterCount);
}

QString StatusTexts::pageText(const QString& book, const QString& volume, const QString& chapter,
                              qint64 chapterCount) {
    return QStringLiteral("当前书：") + book + QStringLiteral("  当前卷：") + volume +
           QStringLiteral("  当前章：") + chapter + QStringLiteral("  字数：") +
           QString::number(chapterCount);
}

} // namespace yz::chapter
