#include "upload_target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yz::ftpd {

namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

void syncFolderOf(const QByteArray& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

UploadTarget::UploadTarget(int fd, QByteArray path, QByteArray temporary)
    : m_fd(fd), m_path(std::move(path)), m_temporary(std::move(temporary)) {}

UploadTarget::~UploadTarget() {
    discard();
}

bool UploadTarget::removeIfUnheld(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    // Every server holds this lock on its temporary for as long as it
    // writes it; a server that was killed holds nothing any more.
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

int UploadTarget::removeLeftovers(const QString& root) {
    static const QRegularExpression leftover(QStringLiteral("^\\..+\\.upload-[A-Za-z0-9]{6}$"));
    constexpr int kDepth = 5;
    constexpr int kMostEntries = 50000;
    int removed = 0;
    int seen = 0;
    QList<QPair<QString, int>> folders{{root, 0}};
    while (!folders.isEmpty() && seen < kMostEntries) {
        const auto [folder, depth] = folders.takeLast();
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (++seen > kMostEntries)
                break;
            if (entry.isSymLink())
                continue;
            if (entry.isDir()) {
                if (depth + 1 < kDepth)
                    folders.append({entry.filePath(), depth + 1});
            } else if (entry.isFile() && leftover.match(entry.fileName()).hasMatch() &&
                       removeIfUnheld(entry.filePath())) {
                ++removed;
            }
        }
    }
    return removed;
}

std::unique_ptr<UploadTarget> UploadTarget::replacing(const QString& path, QString* error) {
    const QByteArray target = QFile::encodeName(path);
    // Hidden beside the target, so the rename stays on one file system.
    const QFileInfo info(path);
    // A name may take all of a file system's 255 bytes: the temporary keeps
    // as much of it as fits beside its dot and suffix, cut on a whole character.
    constexpr qsizetype MostNameBytes = 255;
    const QByteArray suffix = ".upload-XXXXXX";
    QString kept = info.fileName();
    while (!kept.isEmpty() && QFile::encodeName(kept).size() + 1 + suffix.size() > MostNameBytes)
        kept.chop(kept.size() >= 2 && kept.at(kept.size() - 1).isLowSurrogate() ? 2 : 1);
    QByteArray temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + kept) + suffix;
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = systemError();
        return nullptr;
    }
    // Held while it is written, so a server starting on the same folder
    // can tell a leftover of a killed server from an upload under way.
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fchmod(fd, 0644);
    return std::unique_ptr<UploadTarget>(new UploadTarget(fd, target, temporary));
}

std::unique_ptr<UploadTarget> UploadTarget::appending(const QString& path, QString* error) {
    const QByteArray target = QFile::encodeName(path);
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = systemError();
        return nullptr;
    }
    return std::unique_ptr<UploadTarget>(new UploadTarget(fd, target, {}));
}

std::unique_ptr<UploadTarget> UploadTarget::resuming(const QString& path, qint64 offset, QString* error) {
    const QByteArray target = QFile::encodeName(path);
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError();
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || offset > info.st_size || ::ftruncate(fd, offset) != 0 ||
        ::lseek(fd, offset, SEEK_SET) != offset) {
        *error = errno ? systemError() : QStringLiteral("续传位置超出文件长度");
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<UploadTarget>(new UploadTarget(fd, target, {}));
}

bool UploadTarget::fail(const char* step) {
    m_errno = errno;
    m_error = QString::fromUtf8(step) + QStringLiteral("：") + systemError();
    return false;
}

bool UploadTarget::write(const char* data, qint64 size) {
    if (m_fd < 0)
        return false;
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return fail("写入文件失败");
        }
        data += written;
        size -= written;
        m_written += written;
    }
    // The disk starts on what has arrived while more arrives, so the sync at
    // the end, which the upload's confirmation waits for, has little left to do.
    if (!m_temporary.isEmpty() && m_written - m_flushedTo >= FlushStepBytes) {
        ::sync_file_range(m_fd, m_flushedTo, m_written - m_flushedTo, SYNC_FILE_RANGE_WRITE);
        m_flushedTo = m_written;
    }
    return true;
}

bool UploadTarget::commit() {
    if (m_fd < 0)
        return false;
    // A full disk may show only here, at the sync or the close: the upload has
    // failed then. The data and the file's length reach the disk here, its
    // new name with the folder's sync below.
    if (::fdatasync(m_fd) != 0)
        return fail("文件写入磁盘失败");
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail("关闭文件失败");
    if (!m_temporary.isEmpty()) {
        if (std::rename(m_temporary.constData(), m_path.constData()) != 0)
            return fail("替换文件失败");
        m_temporary.clear();
        syncFolderOf(m_path);
    }
    return true;
}

void UploadTarget::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

} // namespace yz::ftpd
