/*
 * Keeps the record of a book-wide replace as JSON, so that the replace can be taken back later.
 * Each chapter entry pairs the chapter's file with a backup copy's name, the replace count, and
 * hashes of what was written and of the text before and after. add keeps one entry per file by
 * merging repeated replaces. load accepts only a record of the current version whose paths stay
 * relative and clean, and returns nothing when no chapter survives. save writes the record
 * atomically, or deletes the file when no chapters remain.
 */
#include "replace_record.h"

#include "platform/atomic_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace yz::publish {

namespace {

// load refuses any record whose version field differs from this value.
constexpr int kVersion = 1;

QJsonObject toJson(const ReplaceRecord::Chapter& c) {
    QJsonObject o;
    o.insert(QStringLiteral("file"), c.file);
    o.insert(QStringLiteral("name"), c.name);
    o.insert(QStringLiteral("copy"), c.copy);
    o.insert(QStringLiteral("count"), c.count);
    // The hashes are hex text from bytesHash or textHash, so Latin-1 carries them unchanged.
    o.insert(QStringLiteral("writtenSha256"), QString::fromLatin1(c.writtenHash));
    // JSON numbers are doubles, so the size goes through double and back; load reads a missing
    // size as -1.
    o.insert(QStringLiteral("writtenSize"), double(c.writtenSize));
    o.insert(QStringLiteral("textBefore"), QString::fromLatin1(c.textBefore));
    o.insert(QStringLiteral("textAfter"), QString::fromLatin1(c.textAfter));
    return o;
}

ReplaceRecord::Chapter chapterFrom(const QJsonObject& o) {
    ReplaceRecord::Chapter c;
    c.file = o.value(QStringLiteral("file")).toString();
    c.name = o.value(QStringLiteral("name")).toString();
    c.copy = o.value(QStringLiteral("copy")).toString();
    c.count = o.value(QStringLiteral("count")).toInt();
    c.writtenHash = o.value(QStringLiteral("writtenSha256")).toString().toLatin1();
    c.writtenSize = qint64(o.value(QStringLiteral("writtenSize")).toDouble(-1));
    c.textBefore = o.value(QStringLiteral("textBefore")).toString().toLatin1();
    c.textAfter = o.value(QStringLiteral("textAfter")).toString().toLatin1();
    return c;
}

// A name from the record becomes a path only when it stays where it
// belongs: inside the books folder, or a plain file name in the backup
// folder. A record edited by hand never makes the undo write elsewhere.
bool safeRelative(const QString& path) {
    // This rejects absolute paths, backslashes and any empty, "." or ".." segment: "卷一/第1章.txt"
    // passes, while "a//b", "../x" and "/x" do not.
    if (path.isEmpty() || QDir::isAbsolutePath(path) || path.contains(QLatin1Char('\\')))
        return false;
    for (const QString& part : path.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

} // namespace

// This is the total number of replacements, the sum of every chapter entry's count.
int ReplaceRecord::count() const {
    int total = 0;
    for (const Chapter& c : chapters)
        total += c.count;
    return total;
}

QStringList ReplaceRecord::names() const {
    QStringList out;
    for (const Chapter& c : chapters)
        out << c.name;
    return out;
}

bool ReplaceRecord::sameReplace(const QString& otherBook, const QString& otherNeedle,
                                const QString& otherReplacement) const {
    return book == otherBook && needle == otherNeedle && replacement == otherReplacement;
}

void ReplaceRecord::add(const Chapter& chapter) {
    for (Chapter& known : chapters) {
        if (known.file != chapter.file)
            continue;
        // When the file still holds what the earlier step produced, the steps chain into one
        // entry. The counts add up (3 and 2 give 5), and the written hash, size and after-text
        // move to the latest step.
        if (known.textAfter == chapter.textBefore) {
            // Still as this replace left it: the first copy holds the text
            // from before either step.
            known.count += chapter.count;
            known.writtenHash = chapter.writtenHash;
            known.writtenSize = chapter.writtenSize;
            known.textAfter = chapter.textAfter;
        } else {
            // Changed in between: going back past the author's edits would
            // lose them, so the undo goes back to the copy taken now.
            known = chapter;
        }
        // Each file has at most one entry, so a chapter is appended only when no entry for its
        // file exists yet.
        return;
    }
    chapters.append(chapter);
}

std::optional<ReplaceRecord> ReplaceRecord::load(const QString& path, QString* error) {
    // A missing record returns nullopt without setting error; only an unreadable or unparseable
    // file reports one.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QByteArray bytes;
    if (!AtomicFile::read(path, &bytes, error))
        return std::nullopt;
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    // A document that is not an object yields an empty object whose version reads 0, so it also
    // fails the version check.
    const QJsonObject root = doc.object();
    if (parse.error != QJsonParseError::NoError ||
        root.value(QStringLiteral("version")).toInt() != kVersion) {
        if (error)
            *error = QStringLiteral("全书替换记录读不懂");
        return std::nullopt;
    }
    ReplaceRecord record;
    record.time = QDateTime::fromString(root.value(QStringLiteral("time")).toString(), Qt::ISODate);
    record.book = root.value(QStringLiteral("book")).toString();
    record.needle = root.value(QStringLiteral("find")).toString();
    record.replacement = root.value(QStringLiteral("replace")).toString();
    for (const QJsonValue& value : root.value(QStringLiteral("chapters")).toArray()) {
        const Chapter c = chapterFrom(value.toObject());
        // A copy must also be a bare file name, so it stays in the backup folder. Entries that
        // fail these checks are dropped one by one rather than failing the whole load.
        if (safeRelative(c.file) && safeRelative(c.copy) && !c.copy.contains(QLatin1Char('/')))
            record.chapters.append(c);
    }
    // A record left with no usable chapter counts as no record, and no error is set.
    if (record.chapters.isEmpty())
        return std::nullopt;
    return record;
}

bool ReplaceRecord::save(const QString& path, QString* error) const {
    if (chapters.isEmpty()) {
        // Nothing left to take back: no record, so no button offers it.
        if (QFile::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = QStringLiteral("无法删除“%1”").arg(QDir::toNativeSeparators(path));
            return false;
        }
        return true;
    }
    QJsonObject root;
    root.insert(QStringLiteral("version"), kVersion);
    root.insert(QStringLiteral("time"), time.toString(Qt::ISODate));
    root.insert(QStringLiteral("book"), book);
    root.insert(QStringLiteral("find"), needle);
    root.insert(QStringLiteral("replace"), replacement);
    QJsonArray list;
    for (const Chapter& c : chapters)
        list.append(toJson(c));
    root.insert(QStringLiteral("chapters"), list);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The folder is created first, then the indented JSON is written through AtomicFile.
    return AtomicFile::write(path, QJsonDocument(root).toJson(QJsonDocument::Indented), error);
}

QByteArray ReplaceRecord::bytesHash(const QByteArray& bytes) {
    // This gives lowercase hex of SHA-256, the same form that textHash produces and the record
    // stores.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray ReplaceRecord::textHash(const QStringList& sheets) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& sheet : sheets) {
        hash.addData(sheet.toUtf8());
        // The separator byte follows every sheet, so sheets "ab","c" and "a","bc" hash
        // differently.
        hash.addData(QByteArrayView("\x1e", 1)); // between sheets, so their borders count
    }
    return hash.result().toHex();
}

} // namespace yz::publish
