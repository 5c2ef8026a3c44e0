#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace yz::chapter {

// The typing journal on disk: the document as it was a second ago, and the
// file it belongs to. One small file, replaced whole (atomically) each time,
// so a crash leaves the last complete entry.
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
    static bool write(const QString& path, const JournalEntry& entry, QString* error = nullptr);
    // nullopt for a missing, foreign, damaged or oversized file.
    static std::optional<JournalEntry> read(const QString& path);
    static QByteArray encode(const JournalEntry& entry);
    static std::optional<JournalEntry> decode(const QByteArray& bytes);
};

} // namespace yz::chapter
