#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace yz::publish {

// The author's own list of words a serial site may refuse, one a line in a
// file of the data folder (UTF-8, or GBK as older lists are), and where they
// stand in a text. The program ships no list and sends nothing anywhere.
class SensitiveWords {
public:
    struct Match {
        int position = 0;
        int length = 0;
        QString word;
    };

    // Lines without blanks around them; empty ones and those that begin with
    // '#' are skipped; each word once.
    static QStringList parse(const QByteArray& bytes);
    // False only when the file exists and cannot be read; a missing file is
    // an empty list.
    static bool load(const QString& path, QStringList* words, QString* error = nullptr);

    // Every place of every word, by position (a word inside a longer one is
    // found too).
    static QList<Match> find(const QString& text, const QStringList& words);
    static QMap<QString, int> counts(const QList<Match>& matches);
};

} // namespace yz::publish
