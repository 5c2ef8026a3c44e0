#include "crash_scan.h"

#include "backup_listing.h"
#include "copy_reader.h"

#include "chapter/journal_file.h"
#include "editor/ewd/ewd_codec.h"
#include "platform/atomic_file.h"
#include "platform/data_dir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace yz::recovery {

namespace {

struct Candidate {
    QString path;
    QString description;
    QDateTime time;
    QString target; // a leftover's own target in the books folder, else empty
};

// book/volume/chapter.ewd under the books folder, by chapter name; among
// chapters of the same name the one written last comes first, since the
// backup copies of same-named chapters replace one another and the last
// written is the one most likely being worked on.
QHash<QString, QStringList> chapterFiles(const QString& books, QStringList* leftovers) {
    QHash<QString, QStringList> byName;
    const QDir root(books);
    for (const QString& book : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir bookDir(root.filePath(book));
        for (const QString& volume : bookDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir volumeDir(bookDir.filePath(volume));
            for (const QFileInfo& file : volumeDir.entryInfoList(QDir::Files | QDir::Hidden)) {
                if (!CrashScan::leftoverTarget(file.fileName()).isEmpty())
                    leftovers->append(file.filePath());
                else if (file.suffix() == QLatin1String("ewd"))
                    byName[file.completeBaseName()].append(file.filePath());
            }
        }
    }
    for (QStringList& files : byName)
        std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
            return QFileInfo(a).lastModified() > QFileInfo(b).lastModified();
        });
    return byName;
}

bool sameDocument(const QByteArray& a, const QByteArray& b) {
    if (a == b)
        return true;
    const auto left = editor::EwdCodec::read(a);
    const auto right = editor::EwdCodec::read(b);
    return left.status == editor::EwdCodec::Status::Ok && right.status == editor::EwdCodec::Status::Ok &&
           left.content == right.content;
}

// Offers the author has answered, one line each: the SHA-256 of the copy's
// bytes and the chapter file (empty for text of no chapter).
QString answeredFile(const DataDir& dir) {
    return dir.inData(QStringLiteral("设置/已答复的恢复.txt"));
}

constexpr int answeredKept = 500;

QByteArray answeredKey(const QByteArray& copyBytes, const QString& chapterFile) {
    return QCryptographicHash::hash(copyBytes, QCryptographicHash::Sha256).toHex() + '\t' +
           chapterFile.toUtf8();
}

QList<QByteArray> readAnswered(const DataDir& dir) {
    QByteArray bytes;
    if (!AtomicFile::read(answeredFile(dir), &bytes))
        return {};
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

bool hasText(const CopyText& copy) {
    return copy.ok() && !copy.text.trimmed().isEmpty();
}

} // namespace

QString CrashScan::leftoverTarget(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^(.+\\.ewd)\\.[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    return match.hasMatch() ? match.captured(1) : QString();
}

CrashScan::Result CrashScan::scan(const DataDir& dir, const SessionMarker::LastRun& lastRun) {
    Result result;
    QStringList bookLeftovers;
    const QHash<QString, QStringList> chapters = chapterFiles(dir.books(), &bookLeftovers);

    // Candidates by the chapter file they belong to ("" for no chapter).
    QHash<QString, QList<Candidate>> byTarget;
    QHash<QString, QString> nameOf;
    // The journal's document, by the journal's path: it is no .ewd file itself.
    QHash<QString, QByteArray> journalBytes;
    auto attribute = [&](const QString& chapter, Candidate candidate) {
        const QString file = chapters.value(chapter).value(0);
        if (file.isEmpty() && !chapter.isEmpty())
            return; // a chapter since renamed or deleted: the browser still has it
        byTarget[file].append(std::move(candidate));
        nameOf[file] = chapter;
    };

    if (lastRun.unclean) {
        for (const BackupCopy& copy : BackupListing::list(dir.backups())) {
            // Copies kept on purpose (before a restore, text of an earlier
            // crash) are not text the crash took: offering them would bring
            // the same offer back after every crash.
            if (!isWorkingCopy(copy.kind))
                continue;
            if (copy.chapter.isEmpty() &&
                (!lastRun.started.isValid() || copy.modified < lastRun.started.toUTC()))
                continue; // text of no chapter from some earlier run
            attribute(copy.chapter, {copy.path, QStringLiteral("%1备份").arg(backupKindLabel(copy.kind)),
                                     copy.modified, QString()});
        }
    }
    if (lastRun.unclean) {
        // The typing journal holds the last second before the crash, and
        // names the file its text belongs to.
        const QFileInfo journal(dir.typingJournal());
        if (const auto entry = chapter::JournalFile::read(journal.filePath())) {
            const QString target =
                entry->target.isEmpty() ? QString() : QFileInfo(entry->target).absoluteFilePath();
            byTarget[target].append(
                {journal.filePath(), QStringLiteral("即时记录"), journal.lastModified().toUTC(), target});
            nameOf[target] = entry->name;
            journalBytes.insert(journal.filePath(), entry->documentBytes);
        }
    }
    const QDir backups(dir.backups());
    for (const QFileInfo& file : backups.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString target = leftoverTarget(file.fileName());
        if (target.isEmpty())
            continue;
        result.leftovers.append(file.filePath());
        if (const auto copy = BackupListing::parse(target, file.lastModified()))
            attribute(copy->chapter,
                      {file.filePath(), QStringLiteral("未完成的保存"), file.lastModified(), {}});
    }
    for (const QString& path : std::as_const(bookLeftovers)) {
        result.leftovers.append(path);
        const QFileInfo file(path);
        const QString target = file.dir().filePath(leftoverTarget(file.fileName()));
        byTarget[target].append({path, QStringLiteral("未完成的保存"), file.lastModified().toUTC(), target});
        nameOf[target] = QFileInfo(target).completeBaseName();
    }

    const QList<QByteArray> answeredList = readAnswered(dir);
    const QSet<QByteArray> answered(answeredList.cbegin(), answeredList.cend());

    // The newest drafts, to tell text of no chapter that is kept already.
    QList<QByteArray> drafts;
    if (byTarget.contains(QString())) {
        const QFileInfoList files =
            QDir(dir.drafts()).entryInfoList({QStringLiteral("*.ewd")}, QDir::Files, QDir::Time);
        for (const QFileInfo& file : files.mid(0, 20)) {
            QByteArray bytes;
            if (file.size() < 64 * 1024 * 1024 && AtomicFile::read(file.filePath(), &bytes))
                drafts.append(bytes);
        }
    }
    for (auto it = byTarget.begin(); it != byTarget.end(); ++it) {
        const QString& chapterFile = it.key();
        const QFileInfo chapterInfo(chapterFile);
        const bool exists = !chapterFile.isEmpty() && chapterInfo.isFile();
        QByteArray chapterBytes;
        if (exists && !AtomicFile::read(chapterFile, &chapterBytes)) {
            // Nothing sound to compare with: every leftover of it stays.
            for (const Candidate& candidate : std::as_const(it.value()))
                result.leftovers.removeOne(candidate.path);
            continue;
        }
        QList<Candidate>& candidates = it.value();
        // File times are coarse (a clock tick of some milliseconds): a click's
        // copy and the journal written just after it can carry the same time.
        // Among equal times the journal is the newer, for it is written after
        // every other copy of the same moment.
        std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
            if (a.time != b.time)
                return a.time > b.time;
            return journalBytes.contains(a.path) && !journalBytes.contains(b.path);
        });
        const QDateTime chapterWritten = exists ? chapterInfo.lastModified().toUTC() : QDateTime();
        // The newest readable copy is the document as it was last: when it
        // holds nothing the chapter lacks, older copies are no loss either.
        for (const Candidate& candidate : std::as_const(candidates)) {
            // A copy of the very same tick as the chapter file is not known to
            // be behind it: its text decides (below).
            if (exists && candidate.time < chapterWritten)
                break; // this and every older one are behind the chapter file
            const auto journal = journalBytes.constFind(candidate.path);
            const CopyText copy = journal != journalBytes.cend() ? CopyReader::fromBytes(*journal)
                                                                 : CopyReader::read(candidate.path);
            const bool isProtected = copy.status == CopyText::Status::Protected;
            if (!copy.ok() && !isProtected)
                continue; // damaged: the one before it may still be sound
            if (isProtected && chapterFile.isEmpty())
                break; // could only be opened in the editor, which needs its password
            if (exists ? sameDocument(copy.bytes, chapterBytes) : !isProtected && !hasText(copy))
                break;
            // Answered at an earlier start, and kept as a 崩溃前副本 then.
            if (answered.contains(answeredKey(copy.bytes, chapterFile)))
                break;
            // Text of no chapter that a draft holds already is not lost.
            if (chapterFile.isEmpty() &&
                std::any_of(drafts.cbegin(), drafts.cend(),
                            [&](const QByteArray& draft) { return sameDocument(copy.bytes, draft); }))
                break;
            RecoveryOffer offer;
            offer.chapterFile = chapterFile;
            offer.chapterName = nameOf.value(chapterFile);
            offer.chapterExists = exists;
            offer.copyPath = candidate.path;
            offer.copyDescription = candidate.description;
            offer.copyTime = candidate.time;
            offer.copyBytes = copy.bytes;
            offer.chapterBytes = chapterBytes;
            offer.isProtected = isProtected;
            result.offers.append(std::move(offer));
            break;
        }
    }
    std::sort(result.offers.begin(), result.offers.end(),
              [](const RecoveryOffer& a, const RecoveryOffer& b) { return a.chapterFile < b.chapterFile; });
    return result;
}

QString CrashScan::keepOffered(const RecoveryOffer& offer, const DataDir& dir, QString* error) {
    if (!QDir().mkpath(dir.backups())) {
        if (error)
            *error = QStringLiteral("无法建立备份文件夹 %1").arg(dir.backups());
        return QString();
    }
    // Named after the time the text was written, so the same offer made at
    // two starts finds its copy again instead of writing a second one.
    QDateTime at = offer.copyTime.toLocalTime();
    for (int attempt = 0; attempt < 60; ++attempt, at = at.addSecs(1)) {
        const QString path = DataDir::join(
            dir.backups(), BackupListing::stampedName(BackupKind::PreCrash, offer.chapterName, at));
        QByteArray existing;
        if (QFileInfo::exists(path)) {
            if (AtomicFile::read(path, &existing) && existing == offer.copyBytes)
                return path;
            continue; // another text of the same second
        }
        return AtomicFile::write(path, offer.copyBytes, error) ? path : QString();
    }
    if (error)
        *error = QStringLiteral("备份文件夹中同一时间的崩溃前副本太多");
    return QString();
}

bool CrashScan::recordAnswered(const DataDir& dir, const QList<RecoveryOffer>& offers, QString* error) {
    QList<QByteArray> lines = readAnswered(dir);
    for (const RecoveryOffer& offer : offers)
        lines.append(answeredKey(offer.copyBytes, offer.chapterFile));
    if (lines.size() > answeredKept)
        lines = lines.mid(lines.size() - answeredKept);
    if (!QDir().mkpath(QFileInfo(answeredFile(dir)).path())) {
        if (error)
            *error = QStringLiteral("无法建立文件夹 %1").arg(QFileInfo(answeredFile(dir)).path());
        return false;
    }
    return AtomicFile::write(answeredFile(dir), lines.join('\n') + '\n', error);
}

bool CrashScan::useCopy(const RecoveryOffer& offer, const DataDir& dir, const QDateTime& now,
                        QString* error) {
    if (offer.chapterFile.isEmpty()) {
        if (error)
            *error = QStringLiteral("这段文字不属于任何章节");
        return false;
    }
    if (offer.chapterExists) {
        const QString keep =
            DataDir::join(dir.backups(), BackupListing::preRestoreName(offer.chapterName, now));
        if (!AtomicFile::write(keep, offer.chapterBytes, error))
            return false;
    }
    return AtomicFile::write(offer.chapterFile, offer.copyBytes, error);
}

} // namespace yz::recovery
