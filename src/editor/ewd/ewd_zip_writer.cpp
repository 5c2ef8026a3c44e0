#include "editor/ewd/ewd_zip_writer.h"

#include "editor/ewd/ewd_limits.h"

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

    // Compresses `size` bytes (finishing the stream when `last`) onto `out`.
    bool feed(QByteArray& out, const char* data, qsizetype size, bool last) {
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_stream.avail_in = uInt(size);
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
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
                return last;
            if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
            if (!last && m_stream.avail_in == 0)
                return true;
        }
    }

private:
    z_stream m_stream{};
    bool m_ok = false;
};

EwdZipWriter::EwdZipWriter() : m_deflater(new Deflater) {
    m_ok = m_deflater->ok();
}

EwdZipWriter::~EwdZipWriter() {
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
    m_crc = quint32(crc32_z(m_crc, reinterpret_cast<const Bytef*>(bytes.data()), z_size_t(bytes.size())));
    m_size = quint64(bytes.size());
    // zlib takes at most 4 GB per call; the limits keep entries far smaller.
    if (!m_deflater->feed(m_out, bytes.data(), bytes.size(), true))
        return m_ok = false;
    return end();
}

bool EwdZipWriter::addText(const QString& name, QStringView text) {
    if (!begin(name))
        return false;
    QByteArray piece;
    piece.reserve(kTextPiece * 3);
    qsizetype at = 0;
    do {
        qsizetype length = qMin(kTextPiece, text.size() - at);
        // A surrogate pair is never cut in two, or both halves would become
        // replacement characters.
        if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate())
            --length;
        piece = text.sliced(at, length).toUtf8();
        at += length;
        m_size += quint64(piece.size());
        m_totalBytes += quint64(piece.size());
        if (m_totalBytes > EwdLimits::maxTotalBytes)
            return m_ok = false;
        m_crc = quint32(
            crc32_z(m_crc, reinterpret_cast<const Bytef*>(piece.constData()), z_size_t(piece.size())));
        if (!m_deflater->feed(m_out, piece.constData(), piece.size(), at == text.size()))
            return m_ok = false;
    } while (at < text.size());
    return end();
}

QByteArray EwdZipWriter::finish() {
    if (!m_ok || quint64(m_out.size()) > 0xFFFFFFFFu)
        return {};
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
    return std::exchange(m_out, QByteArray());
}

} // namespace yz::editor
