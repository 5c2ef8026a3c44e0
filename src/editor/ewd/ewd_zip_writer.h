#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace yz::editor {

class EwdEntryCache;

// Builds a deflated ZIP archive in memory, straight into the bytes of the
// file: every entry is compressed as it is added, so neither a second copy of
// the archive nor a UTF-8 copy of a long sheet is ever made. The result is a
// plain ZIP that any reader opens (names in UTF-8, one fixed time stamp so
// the same content always gives the same bytes).
//
// Given a cache, entries the last archive already compressed are taken from
// it (see EwdEntryCache), and a finished archive leaves its own in the cache.
class EwdZipWriter {
public:
    explicit EwdZipWriter(EwdEntryCache* cache = nullptr);
    ~EwdZipWriter();
    EwdZipWriter(const EwdZipWriter&) = delete;
    EwdZipWriter& operator=(const EwdZipWriter&) = delete;

    // False once the archive would exceed what the reader accepts, or
    // compressing fails; every later call then fails too.
    bool add(const QString& name, QByteArrayView bytes);
    // The text as UTF-8, converted piece by piece while it is compressed.
    bool addText(const QString& name, const QString& text);
    // The finished archive; empty on any failure.
    QByteArray finish();

private:
    struct Entry;
    class Deflater;
    bool begin(const QString& name);
    bool end();
    bool compressPiece(QStringView text, quint32* crc, quint64* size, QByteArray* deflated);

    QByteArray m_out;
    QByteArray m_directory; // the central directory, appended by finish()
    Deflater* m_deflater = nullptr;
    EwdEntryCache* m_cache = nullptr;
    qsizetype m_headerAt = -1; // where the open entry's local header starts
    quint32 m_crc = 0;
    quint64 m_size = 0;
    QByteArray m_name;
    int m_entries = 0;
    quint64 m_totalBytes = 0;
    bool m_ok = true;
};

} // namespace yz::editor
