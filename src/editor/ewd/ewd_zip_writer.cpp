#include "editor/ewd/ewd_zip_writer.h"

#include "editor/ewd/ewd_entry_cache.h"
#include "editor/ewd/ewd_limits.h"

#include <QMultiHash>
#include <QtEndian>
#include <utility>
#include <zlib.h>

namespace yz::editor {

namespace {

// 2010-01-01 00:00 as an MS-DOS date and time.
constexpr quint16 kDosDate = ((2010 - 1980) << 9) | (1 << 5) | 1;
constexpr quint16 kDosTime = 0;
// On a long sheet of Chinese text the default level 6 takes over twice as
// long as level 1 for about 3 per cent less size; chapters are saved every
// few seconds, so speed wins.
constexpr int kDeflateLevel = 1;
constexpr quint16 kUtf8Names = 0x0800;
constexpr quint16 kDeflated = 8;
constexpr quint16 kVersion = 20; // 2.0: deflate
// The end record counts entries in 16 bits.
constexpr int kMaxEntries = qMin(EwdLimits::maxEntries, 0xFFFF);
// Text is converted this many characters at a time: small enough to stay in
// the cache, large enough that each call into zlib does real work.
constexpr qsizetype kTextPiece = 16 * 1024;
// A text is compressed in pieces of at least kMinPiece characters, ended at
// a line end whose line's checksum has its low bits clear (one line in
// eight), or after kMaxPiece characters when no line ends. The cut depends
// on the lines alone, not on where they stand, so text typed in one place
// leaves the pieces around it as they were.
constexpr qsizetype kMinPiece = 8 * 1024;
constexpr qsizetype kMaxPiece = 64 * 1024;
constexpr quint32 kCutMask = 7;
// Byte entries this small are compressed again rather than compared.
constexpr qsizetype kCachedBytesFrom = 4 * 1024;
// An empty final block with fixed codes: what ends a stream of pieces.
constexpr char kFinalBlock[] = {0x03, 0x00};

struct Cut {
    qsizetype at = 0;
    qsizetype length = 0;
    quint64 key = 0;
};

quint32 checksum(QStringView text) {
    return quint32(crc32_z(0, reinterpret_cast<const Bytef*>(text.utf16()), z_size_t(text.size()) * 2));
}

// Cuts `text` on from the end of the last of `cuts`, which the caller kept.
std::vector<Cut> cutIntoPieces(QStringView text, std::vector<Cut> cuts = {}) {
    qsizetype start = cuts.empty() ? 0 : cuts.back().at + cuts.back().length;
    qsizetype lineStart = start;
    quint64 key = 0;
    while (start < text.size()) {
        const qsizetype newline = text.indexOf(u'\n', lineStart);
        const qsizetype lineEnd = newline < 0 ? text.size() : newline + 1;
        if (lineEnd - start > kMaxPiece) {
            qsizetype cut = start + kMaxPiece;
            // A surrogate pair is never cut in two.
            if (text.at(cut - 1).isHighSurrogate())
                --cut;
            key = key * 31 + checksum(text.sliced(lineStart, cut - lineStart));
            cuts.push_back({start, cut - start, key});
            start = lineStart = cut;
            key = 0;
            continue;
        }
        const quint32 line = checksum(text.sliced(lineStart, lineEnd - lineStart));
        key = key * 31 + line;
        lineStart = lineEnd;
        if (lineEnd == text.size() || (lineEnd - start >= kMinPiece && (line & kCutMask) == 0)) {
            cuts.push_back({start, lineEnd - start, key});
            start = lineEnd;
            key = 0;
        }
    }
    return cuts;
}

// How many of the old pieces the text still begins with, cut the same way.
// Where a piece ends depends only on its own characters: a line end that
// qualifies, or its length inside a line that runs on past it (and still
// does, since its characters are the same). So a piece whose characters are
// all still there, in the same place, is cut again exactly where it was;
// all but the last, which ended where the text ended.
qsizetype unchangedPieces(const EwdEntryCache::Text& old, QStringView text) {
    const QStringView before(old.text);
    qsizetype count = 0;
    for (const EwdEntryCache::Piece& piece : old.pieces) {
        const qsizetype end = piece.at + piece.length;
        if (end >= before.size() || end > text.size() ||
            before.sliced(piece.at, piece.length) != text.sliced(piece.at, piece.length))
            break;
        ++count;
    }
    return count;
}

void put16(QByteArray& out, quint16 v) {
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 2);
}
void put32(QByteArray& out, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}
void patch32(QByteArray& out, qsizetype at, quint32 v) {
    qToLittleEndian(v, out.data() + at);
}

} // namespace

// One raw deflate stream, reused for every entry (deflateReset keeps its
// memory), writing straight onto the end of the archive.
class EwdZipWriter::Deflater {
public:
    Deflater() {
        m_ok = deflateInit2(&m_stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (m_ok)
            deflateEnd(&m_stream);
    }
    bool ok() const { return m_ok; }
    bool reset() { return m_ok && deflateReset(&m_stream) == Z_OK; }

    // Compresses `size` bytes onto `out`: Z_NO_FLUSH to go on, Z_SYNC_FLUSH
    // to end on a byte boundary with everything written, Z_FINISH to end the
    // stream.
    bool feed(QByteArray& out, const char* data, qsizetype size, int flush) {
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_stream.avail_in = uInt(size);
        for (;;) {
            // Room for what this piece can become, so zlib writes in place.
            const qsizetype room = qsizetype(deflateBound(&m_stream, uLong(m_stream.avail_in))) + 64;
            const qsizetype at = out.size();
            if (out.capacity() - at < room)
                out.reserve(qMax(out.capacity() * 3 / 2, at + room));
            out.resize(at + room);
            m_stream.next_out = reinterpret_cast<Bytef*>(out.data() + at);
            m_stream.avail_out = uInt(room);
            const int result = deflate(&m_stream, flush);
            out.resize(out.size() - qsizetype(m_stream.avail_out));
            if (result == Z_STREAM_END)
                return flush == Z_FINISH;
            if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
            // A flush is complete once zlib left room unused.
            if (flush != Z_FINISH && m_stream.avail_in == 0 &&
                (flush == Z_NO_FLUSH || m_stream.avail_out != 0))
                return true;
        }
    }

private:
    z_stream m_stream{};
    bool m_ok = false;
};

EwdZipWriter::EwdZipWriter(EwdEntryCache* cache) : m_deflater(new Deflater), m_cache(cache) {
    // Room for what the last archive took, so a long sheet is not copied
    // again each time the archive grows.
    if (m_cache) {
        // An earlier archive's memory, when it can hold about the last one:
        // typing makes each archive a little larger than the one before.
        const qsizetype last = m_cache->archiveSize();
        m_out = m_cache->takeSpareBuffer(last + 64 * 1024);
        if (m_out.isNull())
            m_out.reserve(last + last / 8 + 4096);
    }
    m_ok = m_deflater->ok();
}

EwdZipWriter::~EwdZipWriter() {
    // An archive never finished leaves the cache as the last finished one left it.
    if (m_cache)
        m_cache->discardPending();
    delete m_deflater;
}

bool EwdZipWriter::begin(const QString& name) {
    if (!m_ok || m_entries >= kMaxEntries || !m_deflater->reset())
        return m_ok = false;
    ++m_entries;
    m_name = name.toUtf8();
    m_crc = quint32(crc32(0, nullptr, 0));
    m_size = 0;
    // The local header; its CRC and sizes are filled in when the entry ends.
    m_headerAt = m_out.size();
    put32(m_out, 0x04034b50);
    put16(m_out, kVersion);
    put16(m_out, kUtf8Names);
    put16(m_out, kDeflated);
    put16(m_out, kDosTime);
    put16(m_out, kDosDate);
    put32(m_out, 0); // CRC
    put32(m_out, 0); // compressed size
    put32(m_out, 0); // size
    put16(m_out, quint16(m_name.size()));
    put16(m_out, 0); // no extra field
    m_out.append(m_name);
    return true;
}

bool EwdZipWriter::end() {
    const qsizetype dataAt = m_headerAt + 30 + m_name.size();
    const quint64 compressed = quint64(m_out.size() - dataAt);
    // Without ZIP64 every size and offset must fit in 32 bits; the limits
    // keep a document far below that.
    if (compressed > 0xFFFFFFFFu || m_size > 0xFFFFFFFFu || quint64(m_headerAt) > 0xFFFFFFFFu)
        return m_ok = false;
    patch32(m_out, m_headerAt + 14, m_crc);
    patch32(m_out, m_headerAt + 18, quint32(compressed));
    patch32(m_out, m_headerAt + 22, quint32(m_size));

    put32(m_directory, 0x02014b50);
    put16(m_directory, kVersion); // made by: MS-DOS attributes, 2.0
    put16(m_directory, kVersion);
    put16(m_directory, kUtf8Names);
    put16(m_directory, kDeflated);
    put16(m_directory, kDosTime);
    put16(m_directory, kDosDate);
    put32(m_directory, m_crc);
    put32(m_directory, quint32(compressed));
    put32(m_directory, quint32(m_size));
    put16(m_directory, quint16(m_name.size()));
    put16(m_directory, 0); // extra field
    put16(m_directory, 0); // comment
    put16(m_directory, 0); // disk
    put16(m_directory, 0); // internal attributes
    put32(m_directory, 0); // external attributes
    put32(m_directory, quint32(m_headerAt));
    m_directory.append(m_name);
    return true;
}

bool EwdZipWriter::add(const QString& name, QByteArrayView bytes) {
    m_totalBytes += quint64(bytes.size());
    if (m_totalBytes > EwdLimits::maxTotalBytes || !begin(name))
        return m_ok = false;
    m_size = quint64(bytes.size());
    const bool cached = m_cache && bytes.size() >= kCachedBytesFrom;
    const EwdEntryCache::Bytes* old = cached ? m_cache->bytes(name) : nullptr;
    if (old && QByteArrayView(old->bytes) == bytes) {
        m_crc = old->crc;
        m_out.append(old->deflated);
        m_cache->keep(name, *old);
        return end();
    }
    m_crc = quint32(crc32_z(m_crc, reinterpret_cast<const Bytef*>(bytes.data()), z_size_t(bytes.size())));
    const qsizetype dataAt = m_out.size();
    // zlib takes at most 4 GB per call; the limits keep entries far smaller.
    if (!m_deflater->feed(m_out, bytes.data(), bytes.size(), Z_FINISH))
        return m_ok = false;
    if (cached)
        m_cache->keep(name, EwdEntryCache::Bytes{bytes.toByteArray(), m_crc, m_out.sliced(dataAt)});
    return end();
}

bool EwdZipWriter::compressPiece(QStringView text, quint32* crc, quint64* size, QByteArray* deflated) {
    if (!m_deflater->reset())
        return false;
    *crc = quint32(crc32(0, nullptr, 0));
    *size = 0;
    QByteArray utf8;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype length = qMin(kTextPiece, text.size() - at);
        // A surrogate pair is never cut in two, or both halves would become
        // replacement characters.
        if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate())
            --length;
        utf8 = text.sliced(at, length).toUtf8();
        at += length;
        *size += quint64(utf8.size());
        *crc =
            quint32(crc32_z(*crc, reinterpret_cast<const Bytef*>(utf8.constData()), z_size_t(utf8.size())));
        if (!m_deflater->feed(*deflated, utf8.constData(), utf8.size(),
                              at == text.size() ? Z_SYNC_FLUSH : Z_NO_FLUSH))
            return false;
    }
    return true;
}

bool EwdZipWriter::addText(const QString& name, const QString& text) {
    if (!begin(name))
        return false;
    // The pieces of the same entry in the last archive, found by their key
    // and then compared in full.
    const EwdEntryCache::Text* old = m_cache ? m_cache->text(name) : nullptr;
    QMultiHash<quint64, const EwdEntryCache::Piece*> oldPieces;
    if (old) {
        for (const EwdEntryCache::Piece& piece : old->pieces)
            oldPieces.insert(piece.key, &piece);
    }
    EwdEntryCache::Text kept;
    kept.text = text;
    qsizetype compressed = 0;
    // Typing changes the text in one place: the pieces before it are the
    // old ones, cut and compressed as they were.
    const qsizetype unchanged = old ? unchangedPieces(*old, text) : 0;
    std::vector<Cut> cuts;
    cuts.reserve(old ? old->pieces.size() + 4 : 0);
    for (qsizetype i = 0; i < unchanged; ++i) {
        const EwdEntryCache::Piece& piece = old->pieces[size_t(i)];
        cuts.push_back({piece.at, piece.length, piece.key});
    }
    cuts = cutIntoPieces(text, std::move(cuts));
    for (qsizetype index = 0; index < qsizetype(cuts.size()); ++index) {
        const Cut& cut = cuts[size_t(index)];
        const QStringView view = QStringView(text).sliced(cut.at, cut.length);
        EwdEntryCache::Piece piece;
        piece.at = cut.at;
        piece.length = cut.length;
        piece.key = cut.key;
        const EwdEntryCache::Piece* same = index < unchanged ? &old->pieces[size_t(index)] : nullptr;
        for (auto it = oldPieces.constFind(cut.key); !same && it != oldPieces.cend() && it.key() == cut.key;
             ++it) {
            if ((*it)->length == cut.length && QStringView(old->text).sliced((*it)->at, cut.length) == view) {
                same = *it;
                break;
            }
        }
        if (same) {
            piece.crc = same->crc;
            piece.size = same->size;
            piece.deflated = same->deflated;
        } else {
            if (!compressPiece(view, &piece.crc, &piece.size, &piece.deflated))
                return m_ok = false;
            compressed += cut.length;
        }
        m_totalBytes += piece.size;
        if (m_totalBytes > EwdLimits::maxTotalBytes)
            return m_ok = false;
        m_crc = quint32(crc32_combine(m_crc, piece.crc, z_off_t(piece.size)));
        m_size += piece.size;
        m_out.append(piece.deflated);
        if (m_cache)
            kept.pieces.push_back(std::move(piece));
    }
    m_out.append(kFinalBlock, sizeof kFinalBlock);
    if (m_cache) {
        m_cache->keep(name, std::move(kept));
        m_cache->countCompressed(compressed);
    }
    return end();
}

QByteArray EwdZipWriter::finish() {
    if (!m_ok || quint64(m_out.size()) > 0xFFFFFFFFu) {
        if (m_cache)
            m_cache->discardPending(); // the cache keeps the last archive that was made
        return {};
    }
    const qsizetype directoryAt = m_out.size();
    m_out.append(m_directory);
    put32(m_out, 0x06054b50);
    put16(m_out, 0); // this disk
    put16(m_out, 0); // disk of the directory
    put16(m_out, quint16(m_entries));
    put16(m_out, quint16(m_entries));
    put32(m_out, quint32(m_directory.size()));
    put32(m_out, quint32(directoryAt));
    put16(m_out, 0); // no comment
    m_ok = false;    // finished: nothing more may be added
    m_directory.clear();
    // Handed over as it is: squeezing would copy the whole archive once more.
    QByteArray archive = std::exchange(m_out, QByteArray());
    if (m_cache) {
        m_cache->commit(archive.size());
        m_cache->keepArchive(archive);
    }
    return archive;
}

} // namespace yz::editor
