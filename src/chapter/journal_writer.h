#pragma once

#include "journal_file.h"

#include <QHash>
#include <vector>

namespace yz::chapter {

// Writes the journal file: the first entry, and whenever the file is not as
// this writer left it, a whole new log (atomically); after that each entry
// as an append of the pieces of its bytes that the last entry did not have,
// and a snapshot naming them all. The pieces are cut where the bytes
// themselves say (a rolling hash), so an edit early in a document does not
// shift every later cut, and unchanged pieces are found again by content.
// The log is started anew once it has grown to twice the document.
class JournalWriter {
public:
    explicit JournalWriter(QString path);

    bool write(const JournalEntry& entry, QString* error = nullptr);
    // The file was removed or is someone else's now: the next write starts
    // a new log.
    void forget();

    // Whether this writer has a log on disk that it wrote.
    bool hasLog() const { return m_fileSize >= 0; }

    // The size of the last append, or of the whole file when it was
    // started anew (for tests and figures).
    qint64 lastWritten() const { return m_lastWritten; }

    // Where the bytes are cut into pieces: starts of the pieces after the
    // first, from the content alone. A cut depends only on the bytes before
    // it, so cutting can go on from any earlier cut (`from`).
    static std::vector<qsizetype> cuts(QByteArrayView bytes, qsizetype from = 0);

    // Where the pieces of the last entry start (for tests).
    std::vector<qsizetype> pieceStarts() const;

private:
    struct Piece {
        qint64 record = 0; // offset of its record in the file
        qsizetype at = 0;  // in m_last
        qsizetype length = 0;
        size_t hash = 0; // of its bytes
    };
    bool startAnew(const JournalEntry& entry, QString* error);
    void remember(const QByteArray& bytes, std::vector<Piece> pieces);

    QString m_path;
    qint64 m_fileSize = -1; // -1: unknown, the next write starts anew
    QByteArray m_last;
    std::vector<Piece> m_pieces;
    QMultiHash<size_t, int> m_byHash; // piece content hash -> index in m_pieces
    qint64 m_lastWritten = 0;
};

} // namespace yz::chapter
