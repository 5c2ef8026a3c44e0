#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace yz::publish {

// What the last replace across a book changed, kept in the data folder so
// that "撤销全书替换" can take it back, also after a restart. It names every
// chapter file the replace rewrote, the 替换前 copy taken of it, and
// fingerprints of the text before and after, so the undo can tell a chapter
// the author has changed since. The author's words are not in it beyond what
// was searched for and put in its place.
class ReplaceRecord {
public:
    struct Chapter {
        QString file;  // relative to the books folder, '/' between the parts
        QString name;  // "卷/章", for messages
        QString copy;  // the 替换前 copy's file name in the backup folder
        int count = 0; // occurrences replaced
        // SHA-256 and size of the bytes the replace wrote into the file;
        // empty when it went through the editor, whose save writes later.
        QByteArray writtenHash;
        qint64 writtenSize = -1;
        // textHash() of the chapter's sheets before and after the replace.
        QByteArray textBefore;
        QByteArray textAfter;

        bool throughEditor() const { return writtenHash.isEmpty(); }
    };

    QDateTime time;
    QString book;
    QString needle;
    QString replacement;
    QList<Chapter> chapters;

    int count() const;
    QStringList names() const;
    // Another replacement of the same words in the same book joins this
    // record: a chapter it changes again keeps its first copy when its text
    // is still what this record's replace left there; else the chapter
    // starts over from the copy taken now.
    bool sameReplace(const QString& book, const QString& needle, const QString& replacement) const;
    void add(const Chapter& chapter);

    // nullopt when there is no record (or it cannot be read: `error` says why).
    static std::optional<ReplaceRecord> load(const QString& path, QString* error = nullptr);
    bool save(const QString& path, QString* error = nullptr) const;

    static QByteArray bytesHash(const QByteArray& bytes);
    // One fingerprint of all the sheets' plain texts, in order.
    static QByteArray textHash(const QStringList& sheets);
};

} // namespace yz::publish
