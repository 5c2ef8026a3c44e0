#include "books_archive.h"

#include "parallel_deflater.h"
#include "partial_files.h"
#include "platform/system_error_text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTemporaryFile>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <zip.h>

namespace yz::transfer {

namespace {

struct Entry {
    QByteArray name; // relative, "/" separated, the file system's own bytes; folders end in "/"
    QByteArray path; // empty for a folder
    qint64 size = 0;
};

// Walks the folder by the file system's own bytes rather than through
// QString: a name that is not UTF-8 (as unzipping a Windows archive gives)
// has no QString that leads back to it, and would silently be left out.
// Links are followed, as an author sees them; a folder reached again through
// a link above it is not walked twice. A folder or file that cannot be
// looked at fails the packing: a backup never leaves a book out unnoticed.
class Collector {
public:
    QList<Entry> entries;
    QString error;

    bool walk(const QByteArray& folder, const QByteArray& prefix, QList<QPair<dev_t, ino_t>> above) {
        struct stat self {};
        if (::stat(folder.constData(), &self) != 0) {
            error = SystemErrorText::ofErrnoAt(folder);
            return false;
        }
        const QPair<dev_t, ino_t> id{self.st_dev, self.st_ino};
        if (above.contains(id))
            return true;
        above.append(id);
        DIR* dir = ::opendir(folder.constData());
        if (!dir) {
            error = SystemErrorText::ofErrnoAt(folder);
            return false;
        }
        QList<QByteArray> names;
        errno = 0;
        while (const dirent* item = ::readdir(dir)) {
            const QByteArray name(item->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        const bool listed = errno == 0;
        ::closedir(dir);
        if (!listed) {
            error = SystemErrorText::ofErrnoAt(folder);
            return false;
        }
        for (const QByteArray& name : std::as_const(names)) {
            const QByteArray path = folder + '/' + name;
            const QByteArray relative = prefix + name;
            struct stat info {};
            if (::stat(path.constData(), &info) != 0) {
                struct stat link {};
                // A link to nothing holds no book; anything else unreadable is a failure.
                if (::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode))
                    continue;
                error = SystemErrorText::ofErrnoAt(path);
                return false;
            }
            if (S_ISDIR(info.st_mode)) {
                entries.append({relative + '/', {}, 0});
                if (!walk(path, relative + '/', above))
                    return false;
            } else if (S_ISREG(info.st_mode)) {
                entries.append({relative, path, static_cast<qint64>(info.st_size)});
            }
            // Pipes, sockets and devices hold no book and cannot be packed.
        }
        return true;
    }
};

// Parents before children, so an archiver that unpacks in order always finds
// the folder of a file made before the file.
bool collect(const QString& root, QList<Entry>* entries, QString* error) {
    Collector collector;
    if (!collector.walk(QFile::encodeName(root), {}, {})) {
        *error = collector.error;
        return false;
    }
    *entries = std::move(collector.entries);
    std::sort(entries->begin(), entries->end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

// Names that are UTF-8 are flagged so; any other name is kept as its bytes,
// unflagged, so unpacking gives the very name back (and an archiver on a
// Chinese Windows reads a GBK name as GBK).
zip_flags_t nameEncoding(const QByteArray& name) {
    // Bytes that are not UTF-8 come back from QString changed.
    const bool utf8 = QString::fromUtf8(name).toUtf8() == name;
    return utf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_GUESS;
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
    const QString words = QString::fromLocal8Bit(zip_strerror(archive));
    // A failed write or rename underneath: the system's error, told in Chinese.
    zip_error_t* error = zip_get_error(archive);
    if (error && zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return SystemErrorText::describe(zip_error_code_system(error), words);
    return words;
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
    QString* failure; // the first file that could not be read, for the author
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
            if (source->failure->isEmpty())
                *source->failure = result.error;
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

    // What a packing killed half-way left behind; nothing else packs now.
    PartialFiles::removeLeftovers(archivePath);
    // A name of our own beside the archive, so the final rename stays on one file system.
    QTemporaryFile temporary(PartialFiles::templateFor(archivePath));
    if (!temporary.open())
        return fail(SystemErrorText::fromText(temporary.errorString(), errno));
    const QString temporaryPath = temporary.fileName();
    temporary.close();

    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(temporaryPath).constData(), ZIP_TRUNCATE, &code);
    if (!archive)
        return fail(QStringLiteral("无法创建压缩文件"));

    QList<Entry> entries;
    if (QString why; !collect(booksFolder, &entries, &why)) {
        zip_discard(archive);
        QFile::remove(temporaryPath);
        return fail(why);
    }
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
    QString unreadable;

    for (const Entry& entry : entries) {
        if (cancel && cancel->load()) {
            zip_discard(archive);
            QFile::remove(temporaryPath);
            return Result::Cancelled;
        }
        const QByteArray& name = entry.name;
        const zip_flags_t encoding = nameEncoding(name);
        zip_int64_t index = -1;
        const bool ahead = !entry.path.isEmpty() && entry.size <= AheadLimit;
        if (entry.path.isEmpty()) {
            index = zip_dir_add(archive, name.constData(), encoding);
        } else if (ahead) {
            auto* state = new DeflatedSource{deflater.get(), job++, &unreadable, 0, {}};
            zip_error_init(&state->error);
            zip_source_t* source = zip_source_function(archive, &DeflatedSource::callback, state);
            if (!source) {
                zip_error_fini(&state->error);
                delete state;
            } else {
                index = zip_file_add(archive, name.constData(), source, encoding);
                if (index < 0)
                    zip_source_free(source);
            }
        } else {
            zip_source_t* source = zip_source_file(archive, entry.path.constData(), 0, -1);
            if (source) {
                index = zip_file_add(archive, name.constData(), source, encoding);
                if (index < 0)
                    zip_source_free(source);
            }
        }
        if (index < 0) {
            const QString why = zipError(archive);
            zip_discard(archive);
            QFile::remove(temporaryPath);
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
            return fail(SystemErrorText::fromText(file.errorString(), errno));
        file.close();
    } else if (zip_close(archive) != 0) {
        const bool cancelled = cancel && cancel->load();
        const QString why = unreadable.isEmpty() ? zipError(archive) : unreadable;
        zip_discard(archive);
        QFile::remove(temporaryPath);
        return cancelled ? Result::Cancelled : fail(why);
    }
    QFile::setPermissions(temporaryPath,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // rename(2) replaces the old archive in one step.
    if (std::rename(QFile::encodeName(temporaryPath).constData(),
                    QFile::encodeName(archivePath).constData()) != 0) {
        const QString reason = SystemErrorText::ofErrno();
        QFile::remove(temporaryPath);
        return fail(QStringLiteral("无法替换压缩文件：%1").arg(reason));
    }
    return Result::Packed;
}

QString BooksArchive::checkWhole(const QString& path) {
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive) {
        zip_discard(archive);
        return {};
    }
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("文件不完整或不是压缩包");
    case ZIP_ER_INCONS:
        return QStringLiteral("压缩包的目录与内容不符");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
        return QStringLiteral("文件无法读取");
    default: {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        return text;
    }
    }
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
