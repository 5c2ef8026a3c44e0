#include "journal_writer.h"

#include "platform/atomic_file.h"

#include <array>
#include <cstring>

namespace yz::chapter {

namespace {
// Pieces of 2..64 KB, about 8 KB on average: small enough that a key typed
// appends little, large enough that a snapshot names few.
constexpr qsizetype kMinPiece = 2 * 1024;
constexpr qsizetype kMaxPiece = 64 * 1024;
// A cut where 13 bits of the rolling hash are clear: one place in 8 K. The
// hash moves one bit up per byte, so these bits come from the last 40 or so.
constexpr quint64 kCutMask = quint64(0x1FFF) << 24;
// The bytes the hash has seen at the earliest cut of a piece.
constexpr qsizetype kWindow = 64;

constexpr std::array<quint64, 256> gearTable() {
    std::array<quint64, 256> table{};
    quint64 state = 0x9E3779B97F4A7C15ull;
    for (quint64& value : table) { // splitmix64: fixed, so cuts are the same in every run
        state += 0x9E3779B97F4A7C15ull;
        quint64 z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        value = z ^ (z >> 31);
    }
    return table;
}
constexpr std::array<quint64, 256> kGear = gearTable();

bool sameBytes(QByteArrayView a, QByteArrayView b, qsizetype from, qsizetype to) {
    return std::memcmp(a.data() + from, b.data() + from, size_t(to - from)) == 0;
}
} // namespace

JournalWriter::JournalWriter(QString path) : m_path(std::move(path)) {}

std::vector<qsizetype> JournalWriter::cuts(QByteArrayView bytes, qsizetype from) {
    std::vector<qsizetype> result;
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype start = from;
    while (size - start > kMinPiece) {
        const qsizetype end = std::min(size, start + kMaxPiece);
        qsizetype at = start + kMinPiece;
        quint64 hash = 0;
        // The hash needs its window of bytes before the earliest cut.
        for (qsizetype i = at - kWindow; i < at; ++i)
            hash = (hash << 1) + kGear[data[i]];
        while (at < end && (hash & kCutMask) != 0)
            hash = (hash << 1) + kGear[data[at++]];
        if (at >= size)
            break;
        result.push_back(at);
        start = at;
    }
    return result;
}

std::vector<qsizetype> JournalWriter::pieceStarts() const {
    std::vector<qsizetype> starts;
    for (const Piece& piece : m_pieces)
        starts.push_back(piece.at);
    return starts;
}

void JournalWriter::forget() {
    m_fileSize = -1;
    m_last.clear();
    m_pieces.clear();
    m_byHash.clear();
}

void JournalWriter::remember(const QByteArray& bytes, std::vector<Piece> pieces) {
    m_last = bytes;
    m_pieces = std::move(pieces);
    m_byHash.clear();
    m_byHash.reserve(qsizetype(m_pieces.size()));
    for (int i = 0; i < int(m_pieces.size()); ++i)
        m_byHash.insert(m_pieces[size_t(i)].hash, i);
}

bool JournalWriter::startAnew(const JournalEntry& entry, QString* error) {
    const QByteArray& bytes = entry.documentBytes;
    QByteArray log = JournalFile::header();
    log.reserve(bytes.size() + bytes.size() / 256 + 4096); // the pieces' record heads and the snapshot
    std::vector<Piece> pieces;
    std::vector<qint64> records;
    std::vector<qsizetype> starts = cuts(bytes);
    starts.insert(starts.begin(), 0);
    for (size_t i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
        const Piece piece{log.size(), starts[i], end - starts[i],
                          qHashBits(bytes.constData() + starts[i], size_t(end - starts[i]))};
        JournalFile::addPiece(&log, QByteArrayView(bytes).sliced(piece.at, piece.length));
        pieces.push_back(piece);
        records.push_back(piece.record);
    }
    JournalFile::addSnapshot(&log, entry, records);
    forget();
    if (!AtomicFile::write(m_path, log, error))
        return false;
    m_fileSize = log.size();
    m_lastWritten = log.size();
    remember(bytes, std::move(pieces));
    return true;
}

bool JournalWriter::write(const JournalEntry& entry, QString* error) {
    const QByteArray& bytes = entry.documentBytes;
    // A log that has grown to twice the document starts anew, so it stays
    // small and quick to read after a crash.
    if (m_fileSize < 0 || bytes.isEmpty() || m_fileSize > 2 * bytes.size() + kMaxPiece)
        return startAnew(entry, error);
    // The last entry's cuts stand as far as the bytes that decide them are
    // the same; cutting goes on from the first that may not. In an archive
    // only the header's CRC and sizes, the edit and the directory change,
    // and typing changes it late more often than early.
    struct Span {
        qsizetype at = 0;
        qsizetype length = 0;
        const Piece* same = nullptr; // the last entry's piece with these very bytes
    };
    std::vector<Span> spans;
    qsizetype from = 0;
    for (const Piece& piece : m_pieces) {
        const qsizetype end = piece.at + piece.length;
        // The last piece ends where the bytes did, not at a cut.
        if (end >= m_last.size() || end >= bytes.size())
            break;
        const qsizetype decided = piece.at + kMinPiece - kWindow;
        if (!sameBytes(m_last, bytes, decided, end))
            break;
        spans.push_back(
            {piece.at, piece.length, sameBytes(m_last, bytes, piece.at, decided) ? &piece : nullptr});
        from = end;
    }
    const std::vector<qsizetype> more = cuts(bytes, from);
    for (size_t i = 0; i <= more.size(); ++i) {
        const qsizetype at = i == 0 ? from : more[i - 1];
        spans.push_back({at, (i < more.size() ? more[i] : bytes.size()) - at, nullptr});
    }

    QByteArray appended;
    std::vector<Piece> pieces;
    std::vector<qint64> records;
    pieces.reserve(spans.size());
    records.reserve(spans.size());
    for (const Span& span : spans) {
        if (span.same) {
            pieces.push_back({span.same->record, span.at, span.length, span.same->hash});
            records.push_back(span.same->record);
            continue;
        }
        const char* data = bytes.constData() + span.at;
        const qsizetype length = span.length;
        qint64 record = -1;
        // A hash only finds candidates; a piece is reused when its bytes are
        // the same, byte for byte.
        const size_t hash = qHashBits(data, size_t(length));
        for (auto it = m_byHash.constFind(hash); it != m_byHash.cend() && it.key() == hash && record < 0;
             ++it) {
            const Piece& old = m_pieces[size_t(it.value())];
            if (old.length == length && std::memcmp(m_last.constData() + old.at, data, size_t(length)) == 0)
                record = old.record;
        }
        if (record < 0) {
            record = m_fileSize + appended.size();
            JournalFile::addPiece(&appended, QByteArrayView(data, length));
        }
        pieces.push_back({record, span.at, length, hash});
        records.push_back(record);
    }
    JournalFile::addSnapshot(&appended, entry, records);
    // Appended only to the file exactly as this writer left it; anything
    // else (removed, replaced, a failed append) starts a new log.
    if (!AtomicFile::append(m_path, m_fileSize, appended))
        return startAnew(entry, error);
    m_fileSize += appended.size();
    m_lastWritten = appended.size();
    remember(bytes, std::move(pieces));
    return true;
}

} // namespace yz::chapter
