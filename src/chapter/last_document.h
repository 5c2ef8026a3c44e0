#pragma once

#include <QDateTime>
#include <QString>

namespace yz {
class DataDir;
}

namespace yz::chapter {

// What the editor held when the last run ended (or crashed), so the next
// start can open it again: the author starts the program and types at once,
// and the words go where they went before. Written whenever the document
// changes hands, never at every refresh.
struct LastDocument {
    enum class Kind { None, Chapter, File, Draft };
    Kind kind = Kind::None;
    // Chapters are kept relative to the books folder, so a data folder
    // copied elsewhere still finds them; files and drafts as full paths.
    QString path;
    // When the run that wrote the record began: drafts written since then
    // are the ones to offer at the next start.
    QDateTime runStarted;

    bool operator==(const LastDocument&) const = default;

    // A missing or unreadable record reads as Kind::None.
    static LastDocument read(const DataDir& dir);
    bool write(const DataDir& dir, QString* error = nullptr) const;

    // The full path of the document (chapters resolved in `dir`'s books folder).
    QString fullPath(const DataDir& dir) const;
    static LastDocument of(const DataDir& dir, Kind kind, const QString& fullPath,
                           const QDateTime& runStarted);
};

} // namespace yz::chapter
