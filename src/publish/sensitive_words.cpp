/*
 * Turns the author's word-list file into words and finds them in a text. The window loads the list
 * with load(), matches a sheet's plain text with find() and tallies each word's places with
 * counts().
 */
#include "sensitive_words.h"

#include "platform/atomic_file.h"
#include "platform/gbk_text.h"

#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace yz::publish {

QStringList SensitiveWords::parse(const QByteArray& bytes) {
    // The decoder is stateless, so any invalid sequence marks the bytes as not UTF-8, and then the
    // whole file is decoded as GBK instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = GbkText::decode(bytes);
    // Without this step a leading byte-order mark would stick to the first word.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList words;
    QSet<QString> seen;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString word = line.trimmed();
        if (word.isEmpty() || word.startsWith(QLatin1Char('#')) || seen.contains(word))
            continue;
        seen.insert(word);
        words << word;
    }
    return words;
}

bool SensitiveWords::load(const QString& path, QStringList* words, QString* error) {
    words->clear();
    if (!QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    if (!AtomicFile::read(path, &bytes, error))
        return false;
    *words = parse(bytes);
    return true;
}

QList<SensitiveWords::Match> SensitiveWords::find(const QString& text, const QStringList& words) {
    QList<Match> out;
    for (const QString& word : words) {
        if (word.isEmpty())
            continue;
        // The search goes on after the end of the last hit, so one word's hits never overlap: "aa"
        // in "aaa" is found once, at 0.
        for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + word.size()))
            out.append({int(at), int(word.size()), word});
    }
    // Matches of different words at one position put the longer word first.
    std::sort(out.begin(), out.end(), [](const Match& a, const Match& b) {
        return a.position != b.position ? a.position < b.position : a.length > b.length;
    });
    return out;
}

QMap<QString, int> SensitiveWords::counts(const QList<Match>& matches) {
    QMap<QString, int> out;
    for (const Match& m : matches)
        ++out[m.word];
    return out;
}

} // namespace yz::publish
