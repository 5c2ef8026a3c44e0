#include "books_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTemporaryFile>
#include <cstdio>
#include <zip.h>

namespace yz::transfer {

namespace {

struct Entry {
    QString name; // relative, "/" separated; folders end in "/"
    QString path; // empty for a folder
    qint64 size = 0;
};

// Parents before children, so an archiver that unpacks in order always finds
// the folder of a file made before the file.
QList<Entry> collect(const QString& root) {
    QList<Entry> entries;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = base.relativeFilePath(info.filePath());
        if (info.isDir())
            entries.append({relative + QLatin1Char('/'), {}, 0});
        else if (info.isFile())
            entries.append({relative, info.filePath(), info.size()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

struct ProgressContext {
    const std::atomic<bool>* cancel;
    const BooksArchive::Progress* progress;
    qint64 total;
};

void reportProgress(zip_t*, double fraction, void* data) {
    auto* context = static_cast<ProgressContext*>(data);
    if (*context->progress)
        (*context->progress)(static_cast<qint64>(fraction * context->total), context->total);
}

int cancelRequested(zip_t*, void* data) {
    auto* context = static_cast<ProgressContext*>(data);
    return context->cancel && context->cancel->load() ? 1 : 0;
}

QString zipError(zip_t* archive) {
    return QString::fromLocal8Bit(zip_strerror(archive));
}

} // namespace

BooksArchive::Result BooksArchive::pack(const QString& booksFolder, const QString& archivePath,
                                        const std::atomic<bool>* cancel, const Progress& progress,
                                        QString* error) {
    QMutexLocker lock(&m_packing);
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return Result::Failed;
    };
    if (!QFileInfo(booksFolder).isDir())
        return Result::NoBooksFolder;

    // A name of our own beside the archive, so the final rename stays on one file system.
    QTemporaryFile temporary(archivePath + QStringLiteral(".XXXXXX.part"));
    if (!temporary.open())
        return fail(temporary.errorString());
    const QString temporaryPath = temporary.fileName();
    temporary.close();

    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(temporaryPath).constData(), ZIP_TRUNCATE, &code);
    if (!archive)
        return fail(QStringLiteral("无法创建压缩文件"));

    const QList<Entry> entries = collect(booksFolder);
    qint64 total = 0;
    for (const Entry& entry : entries)
        total += entry.size;
    ProgressContext context{cancel, &progress, total};
    zip_register_progress_callback_with_state(archive, 0.01, reportProgress, nullptr, &context);
    zip_register_cancel_callback_with_state(archive, cancelRequested, nullptr, &context);

    for (const Entry& entry : entries) {
        if (cancel && cancel->load()) {
            zip_discard(archive);
            return Result::Cancelled;
        }
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index = -1;
        if (entry.path.isEmpty()) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source = zip_source_file(archive, QFile::encodeName(entry.path).constData(), 0, -1);
            if (source) {
                index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
                if (index < 0)
                    zip_source_free(source);
            }
        }
        if (index < 0) {
            const QString why = zipError(archive);
            zip_discard(archive);
            return fail(why);
        }
        if (!entry.path.isEmpty())
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    }
    // An empty books folder still gives a valid archive without entries;
    // libzip writes no file at all for an empty archive.
    if (entries.isEmpty()) {
        zip_discard(archive);
        static const char emptyArchive[22] = {'P', 'K', 5, 6};
        QFile file(temporaryPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(emptyArchive, 22) != 22)
            return fail(file.errorString());
        file.close();
    } else if (zip_close(archive) != 0) {
        const bool cancelled = cancel && cancel->load();
        const QString why = zipError(archive);
        zip_discard(archive);
        QFile::remove(temporaryPath);
        return cancelled ? Result::Cancelled : fail(why);
    }
    QFile::setPermissions(temporaryPath,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // rename(2) replaces the old archive in one step.
    if (std::rename(QFile::encodeName(temporaryPath).constData(),
                    QFile::encodeName(archivePath).constData()) != 0) {
        QFile::remove(temporaryPath);
        return fail(QStringLiteral("无法替换压缩文件"));
    }
    return Result::Packed;
}

QStringList BooksArchive::entryNames(const QString& archivePath) {
    QStringList names;
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names.append(QString::fromUtf8(zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW)));
    zip_close(archive);
    return names;
}

} // namespace yz::transfer
