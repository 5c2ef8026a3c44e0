/*
 * Reads and writes the typing journal: a header of magic and version, then records each made of a
 * big-endian payload length and CRC-32, a kind byte and a body. Piece records carry document
 * bytes; snapshot records carry target, name, document size and the file offsets of their pieces.
 * decode() sends the old version to the single-entry reader and the log version to a scan that
 * returns the last snapshot whose pieces all came before it.
 */
#include "journal_file.h"

#include "platform/atomic_file.h"

#include <QDataStream>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

namespace yz::chapter {

namespace {
constexpr quint32 kMagic = 0x595A4A31; // "YZJ1"
constexpr qint32 kWholeVersion = 1;    // one entry, the whole file
constexpr qint32 kLogVersion = 2;
constexpr qsizetype kHeaderSize = 8;
constexpr qsizetype kRecordHead = 8; // payload length, payload CRC
constexpr char kPiece = 'P';
constexpr char kSnapshot = 'S';
// A document is at most a few hundred megabytes (its embedded files are
// bounded); anything larger is not ours.
constexpr qint64 kMaxBytes = qint64(600) * 1024 * 1024;

quint32 crcOf(QByteArrayView bytes) {
    return quint32(
        crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), z_size_t(bytes.size())));
}

// The payload is the kind, then the body; its CRC is taken in two steps so
// the body is not copied once more on its way into the log.
void addRecord(QByteArray* log, char kind, QByteArrayView body) {
    // Continuing the CRC from the kind byte into the body gives the same value crcOf() computes
    // over the whole payload when decodeLog checks it.
    uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(&kind), 1);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(body.data()), z_size_t(body.size()));
    char head[kRecordHead];
    // The length counts the kind byte too, so a written record never has length 0, which the
    // reader treats as damage.
    qToBigEndian(quint32(body.size() + 1), head);
    qToBigEndian(quint32(crc), head + 4);
    log->append(head, kRecordHead);
    log->append(kind);
    log->append(body.data(), body.size());
}

std::optional<JournalEntry> decodeWhole(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint32 version = 0;
    in >> magic >> version;
    JournalEntry entry;
    in >> entry.target >> entry.name >> entry.documentBytes;
    // The stream starts at byte 0, so magic and version are read again; a short read, trailing
    // bytes or an empty document reject the file.
    if (in.status() != QDataStream::Ok || !in.atEnd() || entry.documentBytes.isEmpty())
        return std::nullopt;
    return entry;
}

// The snapshot's document, from pieces read before it; nullopt when the
// snapshot is not whole.
std::optional<JournalEntry> assemble(QByteArrayView body, const QHash<qint64, QByteArrayView>& pieces) {
    const QByteArray copy = body.toByteArray();
    QDataStream in(copy);
    in.setVersion(QDataStream::Qt_6_0);
    JournalEntry entry;
    qint64 size = 0;
    quint32 count = 0;
    in >> entry.target >> entry.name >> size >> count;
    // The declared size must be 1 to kMaxBytes and the piece count no larger than it before any
    // piece is looked up.
    if (in.status() != QDataStream::Ok || size <= 0 || size > kMaxBytes || count > size)
        return std::nullopt;
    entry.documentBytes.reserve(size);
    for (quint32 i = 0; i < count; ++i) {
        qint64 record = 0;
        in >> record;
        const auto piece = pieces.constFind(record);
        // Each named piece must have been read earlier in the file and must not push the document
        // past its declared size.
        if (in.status() != QDataStream::Ok || piece == pieces.cend() ||
            entry.documentBytes.size() + piece->size() > size)
            return std::nullopt;
        entry.documentBytes.append(*piece);
    }
    // Example: size 10 naming pieces of 6 and 4 bytes assembles; pieces of 6 and 3 give 9 bytes
    // and the snapshot is rejected, as it is with bytes left after the list.
    if (!in.atEnd() || entry.documentBytes.size() != size)
        return std::nullopt;
    return entry;
}

std::optional<JournalEntry> decodeLog(const QByteArray& bytes) {
    QHash<qint64, QByteArrayView> pieces;
    std::optional<JournalEntry> last;
    qsizetype at = kHeaderSize;
    // Records up to the first that is cut short or damaged: a crash while
    // appending leaves one such at the end, and what came before stands.
    while (bytes.size() - at >= kRecordHead) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const quint32 crc = qFromBigEndian<quint32>(bytes.constData() + at + 4);
        // A length that runs past the end of the file marks a torn record; the scan stops and
        // keeps the last whole snapshot found so far.
        if (length == 0 || length > quint64(bytes.size() - at - kRecordHead))
            break;
        const QByteArrayView payload(bytes.constData() + at + kRecordHead, length);
        if (crcOf(payload) != crc)
            break;
        const QByteArrayView body = payload.sliced(1);
        if (payload.front() == kPiece) {
            // Keyed by the offset of the record's head, the number addSnapshot lists; the view
            // points into bytes until assemble copies it out.
            pieces.insert(at, body);
        } else if (payload.front() == kSnapshot) {
            auto entry = assemble(body, pieces);
            // A snapshot naming unknown pieces or of the wrong size also ends the scan, leaving
            // the previous snapshot as the result.
            if (!entry)
                break;
            last = std::move(entry);
        } else {
            break;
        }
        at += kRecordHead + length;
    }
    return last;
}
} // namespace

QByteArray JournalFile::header() {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kMagic << kLogVersion;
    return bytes;
}

void JournalFile::addPiece(QByteArray* log, QByteArrayView bytes) {
    addRecord(log, kPiece, bytes);
}

void JournalFile::addSnapshot(QByteArray* log, const JournalEntry& entry, const std::vector<qint64>& pieces) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << entry.target << entry.name << qint64(entry.documentBytes.size()) << quint32(pieces.size());
    for (const qint64 record : pieces)
        out << record;
    addRecord(log, kSnapshot, body);
}

QByteArray JournalFile::encode(const JournalEntry& entry) {
    QByteArray log = header();
    // The piece starts right after the header, and that offset is the name the snapshot gives it.
    const qint64 piece = log.size();
    addPiece(&log, entry.documentBytes);
    addSnapshot(&log, entry, {piece});
    return log;
}

std::optional<JournalEntry> JournalFile::decode(const QByteArray& bytes) {
    if (bytes.size() < kHeaderSize || qFromBigEndian<quint32>(bytes.constData()) != kMagic)
        return std::nullopt;
    switch (qFromBigEndian<qint32>(bytes.constData() + 4)) {
    case kWholeVersion:
        return decodeWhole(bytes);
    case kLogVersion:
        return decodeLog(bytes);
    default:
        return std::nullopt;
    }
}

std::optional<JournalEntry> JournalFile::read(const QString& path) {
    const QFileInfo info(path);
    // Only regular files up to twice the document bound are read, since superseded pieces stay in
    // the log after newer snapshots.
    if (!info.isFile() || info.size() > 2 * kMaxBytes)
        return std::nullopt;
    QByteArray bytes;
    if (!AtomicFile::read(path, &bytes))
        return std::nullopt;
    return decode(bytes);
}

} // namespace yz::chapter
