#include "books_archive.h"

#include "parallel_deflater.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTemporaryFile>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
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

// Files up to this size are deflated ahead on the deflater's threads; a
// bigger one is deflated by libzip itself while it writes, so no large file
// is ever held in memory whole.
constexpr qint64 AheadLimit = 4 << 20;
// libzip's own choice for deflate, kept so every entry is packed alike.
constexpr int DeflateLevel = 9;

// A libzip source that hands over one file the deflater has already packed:
// its stat names deflate as the method, with size and CRC, so libzip copies
// the bytes as they are. Size, time and mode are those libzip's own file
// source would give.
struct DeflatedSource {
    ParallelDeflater* deflater;
    int job;
    qint64 offset = 0;
    zip_error_t error;

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        auto* source = static_cast<DeflatedSource*>(self);
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
        case ZIP_SOURCE_FREE:
            source->deflater->release(source->job);
            zip_error_fini(&source->error);
            delete source;
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source->error, data, length);
        case ZIP_SOURCE_CLOSE:
            // libzip frees its sources only when the whole archive is done:
            // the bytes go as soon as they are written, or the read-ahead
            // would fill up and stall.
            source->deflater->release(source->job);
            return 0;
        case ZIP_SOURCE_OPEN:
            if (source->deflater->released(source->job)) {
                zip_error_set(&source->error, ZIP_ER_INTERNAL, 0);
                return -1; // read once only
            }
            break;
        default:
            break;
        }
        const ParallelDeflater::Result& result = source->deflater->take(source->job);
        if (!result.error.isEmpty()) {
            zip_error_set(&source->error, ZIP_ER_READ, EIO);
            return -1;
        }
        switch (command) {
        case ZIP_SOURCE_OPEN:
            source->offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const qint64 count =
                std::min<qint64>(static_cast<qint64>(length), result.data.size() - source->offset);
            std::memcpy(data, result.data.constData() + source->offset, static_cast<size_t>(count));
            source->offset += count;
            return count;
        }
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                          ZIP_STAT_MTIME | ZIP_STAT_ENCRYPTION_METHOD;
            stat->size = static_cast<zip_uint64_t>(result.size);
            stat->comp_size = static_cast<zip_uint64_t>(result.compressedSize);
            stat->comp_method = ZIP_CM_DEFLATE;
            stat->crc = result.crc;
            stat->mtime = result.mtime;
            stat->encryption_method = ZIP_EM_NONE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
            auto* attributes = static_cast<zip_file_attributes_t*>(data);
            zip_file_attributes_init(attributes);
            attributes->valid = ZIP_FILE_ATTRIBUTES_HOST_SYSTEM |
                                ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES |
                                ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
            attributes->host_system = ZIP_OPSYS_UNIX;
            attributes->external_file_attributes =
                (static_cast<zip_uint32_t>(result.mode) << 16) | ((result.mode & S_IWUSR) ? 0 : 1);
            // Bits 1 and 2: deflated at the maximum level.
            attributes->general_purpose_bit_flags = 1 << 1;
            attributes->general_purpose_bit_mask = 3 << 1;
            return sizeof(zip_file_attributes_t);
        }
        default:
            zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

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

    // Small files are deflated ahead, on every core, while libzip writes.
    QList<ParallelDeflater::Job> jobs;
    for (const Entry& entry : entries) {
        if (!entry.path.isEmpty() && entry.size <= AheadLimit)
            jobs.append({entry.path, entry.size});
    }
    // Declared before the archive is closed or discarded, so it outlives every source that uses it.
    const auto deflater = std::make_unique<ParallelDeflater>(
        jobs, DeflateLevel, cancel, std::max(1, QThread::idealThreadCount()), m_readAhead);
    int job = 0;

    for (const Entry& entry : entries) {
        if (cancel && cancel->load()) {
            zip_discard(archive);
            return Result::Cancelled;
        }
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index = -1;
        const bool ahead = !entry.path.isEmpty() && entry.size <= AheadLimit;
        if (entry.path.isEmpty()) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else if (ahead) {
            auto* state = new DeflatedSource{deflater.get(), job++, 0, {}};
            zip_error_init(&state->error);
            zip_source_t* source = zip_source_function(archive, &DeflatedSource::callback, state);
            if (!source) {
                zip_error_fini(&state->error);
                delete state;
            } else {
                index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
                if (index < 0)
                    zip_source_free(source);
            }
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
        if (!entry.path.isEmpty() && !ahead)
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
