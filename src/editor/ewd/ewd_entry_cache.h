#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace yz::editor {

// What the last archive written for one document compressed, kept so that the
// next save compresses only what changed. A long text is compressed in pieces
// cut at line ends chosen by the lines' own content, so a key pressed in one
// paragraph changes one piece and every other piece is taken as it was. An
// entry of bytes (a picture) is taken whole when its bytes are the same.
//
// Pieces are matched by their text, compared in full, never by a hash alone:
// a stale piece in a saved chapter would be text lost without a trace.
class EwdEntryCache {
public:
    struct Piece {
        qsizetype at = 0;     // first character in the text
        qsizetype length = 0; // characters
        quint64 key = 0;      // from the piece's lines; finds candidates
        quint32 crc = 0;      // of the piece's UTF-8
        quint64 size = 0;     // UTF-8 bytes
        // Raw deflate blocks, none of them final, ending on a byte boundary
        // and referring to nothing before the piece: pieces join in any order.
        QByteArray deflated;
    };
    struct Text {
        QString text; // shares the document's string; no copy is made
        std::vector<Piece> pieces;
    };
    struct Bytes {
        QByteArray bytes;
        quint32 crc = 0;
        QByteArray deflated; // one finished raw deflate stream
    };

    const Text* text(const QString& entry) const;
    const Bytes* bytes(const QString& entry) const;

    // The writer keeps what it compressed for each entry of the archive it is
    // making; a finished archive then replaces what the cache held, so the
    // cache never keeps entries the document no longer has.
    void keep(const QString& entry, Text text);
    void keep(const QString& entry, Bytes bytes);
    void commit(qsizetype archiveSize);
    void discardPending();

    // How many characters the last committed archive compressed anew (the
    // rest came from the cache): for tests and benchmarks.
    qsizetype compressedCharacters() const { return m_compressedCharacters; }
    // The size of the last archive: the next one is about as large.
    qsizetype archiveSize() const { return m_archiveSize; }
    void countCompressed(qsizetype characters) { m_pendingCompressed += characters; }

    // The last archives made are kept for their memory: once nobody else
    // holds one, the next archive is written into it. A fresh buffer of a
    // few megabytes costs a page fault for every 4 KB written, on every save
    // of a long chapter. Empty when none is free or large enough.
    QByteArray takeSpareBuffer(qsizetype capacity);
    void keepArchive(const QByteArray& archive);

private:
    QHash<QString, Text> m_texts;
    QHash<QString, Bytes> m_bytes;
    QHash<QString, Text> m_pendingTexts;
    QHash<QString, Bytes> m_pendingBytes;
    qsizetype m_compressedCharacters = 0;
    qsizetype m_archiveSize = 0;
    qsizetype m_pendingCompressed = 0;
    // The editor holds the last archive, the journal the one it last wrote.
    QByteArray m_archives[3];
};

} // namespace yz::editor
