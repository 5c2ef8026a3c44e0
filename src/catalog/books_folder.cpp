#include "books_folder.h"

#include "catalog/folder_order.h"
#include "platform/atomic_file.h"
#include "platform/data_dir.h"
#include "platform/file_attributes.h"
#include "platform/system_error_text.h"
#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace yz::catalog {

namespace {

// A link could lead out of the books folder, and an edit made through it
// would then write elsewhere; the catalog leaves links alone.
bool isLink(const QFileInfo& info) {
    return info.isSymLink() || info.isJunction();
}

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseInsensitive;
#else
// Paths are built as name + ".ewd", so only that exact spelling names the file.
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseSensitive;
#endif

// One entry of a folder as the listing gives it; type and link-ness come
// with the listing itself (no stat per entry), which keeps a books folder of
// 100,000 chapters within a small multiple of a bare directory walk.
struct Entry {
    QString name;
    bool folder = false;
    bool regularFile = false;
    bool link = false;
};

std::filesystem::path nativePath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString nameOf(const std::filesystem::path& path) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.filename().wstring());
#else
    return QFile::decodeName(path.filename().native().c_str());
#endif
}

// Renames without ever replacing what is at `to`, and leaves the reason of
// a refusal in errno (QFile's rename tries a copy after a refusal, and the
// reason is lost on the way).
bool renameNoReplace(const QString& from, const QString& to) {
#ifdef Q_OS_LINUX
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system without the flag: the caller's check for an entry of
    // that name stands in for it.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return std::rename(source.constData(), target.constData()) == 0;
#else
    return QDir().rename(from, to);
#endif
}

// The entries of one folder, "." and ".." left out, in natural order.
// A folder that cannot be listed gives nothing.
std::vector<Entry> entriesOf(const QString& folder) {
    namespace fs = std::filesystem;
    std::vector<Entry> found;
    std::error_code error;
    for (fs::directory_iterator it(nativePath(folder), error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        Entry entry;
        entry.name = nameOf(it->path());
        entry.link = it->is_symlink(typeError);
        entry.folder = !entry.link && it->is_directory(typeError);
        entry.regularFile = !entry.link && it->is_regular_file(typeError);
        found.push_back(std::move(entry));
    }
    std::sort(found.begin(), found.end(),
              [](const Entry& a, const Entry& b) { return FolderOrder::naturalLess(a.name, b.name); });
    return found;
}

// Books and volumes are few, so each is asked about links once more, Windows
// junctions included.
bool isPlainFolder(const Entry& entry, const QString& path) {
    if (!entry.folder)
        return false;
    const QFileInfo info(path);
    return !isLink(info) && info.isDir();
}

// Only a plain folder becomes a volume: read-only, hidden, system or archive
// folders are left out.
bool isVolume(const Entry& entry, const QString& path) {
    if (!isPlainFolder(entry, path))
        return false;
    const FileAttributes a = FileAttributes::of(path);
    return a.directory && !a.readOnly && !a.hidden && !a.system && !a.archive;
}

bool isChapterFile(const Entry& entry, const QString& volumePath) {
    if (entry.link || !entry.name.endsWith(kChapterSuffix, kNameCase))
        return false;
#ifdef Q_OS_WIN
    const QFileInfo info(DataDir::join(volumePath, entry.name));
    return !isLink(info) && FileAttributes::of(info).archive;
#else
    // On POSIX the archive bit stands for "a regular file" (FileAttributes),
    // which the listing knows already: asking FileAttributes would cost a
    // stat per chapter.
    Q_UNUSED(volumePath);
    return entry.regularFile;
#endif
}

// The name cut before its last ".": 楔子.上.ewd gives 楔子.上.
QString chapterName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

// Puts the entries of `folder` into the order its order file keeps, if any.
template <typename T, typename Name> void keepOrder(QList<T>& entries, const QString& folder, Name name) {
    const QStringList kept = FolderOrder::read(folder);
    if (kept.isEmpty())
        return;
    QStringList names;
    names.reserve(entries.size());
    for (const T& entry : entries)
        names.append(name(entry));
    const QStringList arranged = FolderOrder::arrange(names, kept);
    QHash<QString, qsizetype> at;
    for (qsizetype k = 0; k < names.size(); ++k)
        at.insert(names.at(k), k);
    QList<T> ordered;
    ordered.reserve(entries.size());
    for (const QString& n : arranged)
        ordered.append(std::move(entries[at.value(n)]));
    entries = std::move(ordered);
}

} // namespace

BooksFolder::BooksFolder(QString root) : m_root(std::move(root)) {}

QString BooksFolder::bookPath(const QString& book) const {
    return DataDir::join(m_root, book);
}

QString BooksFolder::volumePath(const QString& book, const QString& volume) const {
    return DataDir::join(bookPath(book), volume);
}

QString BooksFolder::chapterPath(const QString& book, const QString& volume, const QString& chapter) const {
    return DataDir::join(volumePath(book, volume), chapter + kChapterSuffix);
}

BooksListing BooksFolder::list() const {
    BooksListing listing;
    for (const Entry& bookEntry : entriesOf(m_root)) {
        const QString bookFolder = bookPath(bookEntry.name);
        if (!isPlainFolder(bookEntry, bookFolder))
            continue;
        BooksListing::Book book{bookEntry.name, {}};
        for (const Entry& volumeEntry : entriesOf(bookFolder)) {
            const QString volumeFolder = DataDir::join(bookFolder, volumeEntry.name);
            // A volume folder that gets no item keeps its chapters out of the
            // tree too: there is no item to hang them on whose path is theirs.
            if (!isVolume(volumeEntry, volumeFolder))
                continue;
            BooksListing::Volume volume{volumeEntry.name, {}};
            const std::vector<Entry> chapters = entriesOf(volumeFolder);
            volume.chapters.reserve(qsizetype(chapters.size()));
            for (const Entry& chapter : chapters)
                if (isChapterFile(chapter, volumeFolder))
                    volume.chapters.append(chapterName(chapter.name));
            // Cutting ".ewd" can change the natural order (第1章a.ewd, 第1章.ewd).
            FolderOrder::sortNaturally(volume.chapters);
            volume.chapters = FolderOrder::arrange(volume.chapters, FolderOrder::read(volumeFolder));
            book.volumes.append(std::move(volume));
        }
        keepOrder(book.volumes, bookFolder, [](const BooksListing::Volume& v) { return v.name; });
        listing.books.append(std::move(book));
    }
    keepOrder(listing.books, m_root, [](const BooksListing::Book& b) { return b.name; });
    return listing;
}

bool BooksFolder::occupied(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool BooksFolder::createFolder(const QString& path, QString* error) const {
    if (QDir().mkdir(path))
        return true;
    const int failure = errno;
    if (error)
        *error = QStringLiteral("无法新建文件夹“%1”：%2")
                     .arg(QDir::toNativeSeparators(path), SystemErrorText::describe(failure));
    return false;
}

bool BooksFolder::createChapterFile(const QString& path, QString* error) const {
    QString reason;
    if (AtomicFile::createEmptyIfMissing(path, &reason))
        return true;
    if (error)
        *error = QStringLiteral("无法新建章节文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

bool BooksFolder::rename(const QString& from, const QString& to, QString* error) const {
    // Never over an existing entry: renaming onto an empty folder would
    // otherwise replace it on POSIX.
    if (occupied(to)) {
        if (error)
            *error = QStringLiteral("“%1”已经存在。").arg(QDir::toNativeSeparators(to));
        return false;
    }
    if (renameNoReplace(from, to))
        return true;
    const int failure = errno;
    if (error)
        *error = QStringLiteral("无法把“%1”改名为“%2”：%3")
                     .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                          SystemErrorText::describe(failure));
    return false;
}

QString BooksFolder::recycleBin() const {
    return QFileInfo(m_root).absoluteDir().filePath(QStringLiteral("回收站"));
}

bool BooksFolder::remove(const QString& path, QString* error, QString* recycledInto) const {
    if (!occupied(path))
        return true;
    const Trash::Result result = Trash::moveAway(path, recycleBin());
    if (result.moved && !occupied(path)) {
        if (result.intoFallback && recycledInto)
            *recycledInto = result.placedAt;
        return true;
    }
    if (error)
        *error = QStringLiteral("无法删除“%1”。%2").arg(QDir::toNativeSeparators(path), result.error);
    return false;
}

} // namespace yz::catalog
