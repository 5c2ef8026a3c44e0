#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace yz::chapter {

// The typing journal on disk: the document as it was a second ago, and the
// file it belongs to.
//
// The file is a log. It starts with a header, then records follow, each
// with its length and CRC: pieces of document bytes, and snapshots that
// list which pieces, in which order, make up the document at one moment.
// A new snapshot appends only the pieces the last one lacked, so a key typed
// into a long chapter adds a few kilobytes, not the whole chapter. A crash
// in the middle of an append leaves a torn last record, which readers skip:
// the snapshot before it stands. An older journal (one whole entry) is
// still read.
struct JournalEntry {
    // The chapter file, document file or draft the text belongs to; empty
    // for text of none (it can then only be opened in the editor).
    QString target;
    // What the author saw as its name (the chapter's name, the file's).
    QString name;
    QByteArray documentBytes; // the .ewd bytes, as a save would write them
};

class JournalFile {
public:
    // nullopt for a missing, foreign, damaged or oversized file, or one
    // without a single whole snapshot.
    static std::optional<JournalEntry> read(const QString& path);
    static std::optional<JournalEntry> decode(const QByteArray& bytes);
    // A journal that holds `entry` alone, as written when a log starts.
    static QByteArray encode(const JournalEntry& entry);

    // The log's parts, for JournalWriter. A piece record's offset in the
    // file is what snapshots name it by.
    static QByteArray header();
    static void addPiece(QByteArray* log, QByteArrayView bytes);
    static void addSnapshot(QByteArray* log, const JournalEntry& entry, const std::vector<qint64>& pieces);
};

} // namespace yz::chapter
