#include "journal_file.h"

#include "platform/atomic_file.h"

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>

namespace yz::chapter {

namespace {
constexpr quint32 kMagic = 0x595A4A31; // "YZJ1"
constexpr qint32 kVersion = 1;
// A document is at most a few hundred megabytes (its embedded files are
// bounded); anything larger is not ours.
constexpr qint64 kMaxBytes = qint64(600) * 1024 * 1024;
} // namespace

QByteArray JournalFile::encode(const JournalEntry& entry) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion << entry.target << entry.name << entry.documentBytes;
    return bytes;
}

std::optional<JournalEntry> JournalFile::decode(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint32 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
        return std::nullopt;
    JournalEntry entry;
    in >> entry.target >> entry.name >> entry.documentBytes;
    if (in.status() != QDataStream::Ok || !in.atEnd() || entry.documentBytes.isEmpty())
        return std::nullopt;
    return entry;
}

bool JournalFile::write(const QString& path, const JournalEntry& entry, QString* error) {
    return AtomicFile::write(path, encode(entry), error);
}

std::optional<JournalEntry> JournalFile::read(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxBytes)
        return std::nullopt;
    QByteArray bytes;
    if (!AtomicFile::read(path, &bytes))
        return std::nullopt;
    return decode(bytes);
}

} // namespace yz::chapter
