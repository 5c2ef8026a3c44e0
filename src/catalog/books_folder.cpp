#include "books_folder.h"

#include "platform/atomic_file.h"
#include "platform/data_dir.h"
#include "platform/file_attributes.h"
#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace yz::catalog {

namespace {

const QString kChapterSuffix = QStringLiteral(".ewd");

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

// The entries of one folder, "." and ".." left out, in code-point order.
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
              [](const Entry& a, const Entry& b) { return BooksFolder::codePointLess(a.name, b.name); });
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

// UTF-16 units compare in code-point order once the surrogates (which code
// points above U+FFFF use) are lifted above the rest of the BMP.
char32_t orderKey(char16_t unit) {
    if (unit >= 0xD800)
        return unit >= 0xE000 ? unit - 0x800 : unit + 0x2000;
    return unit;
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
            book.volumes.append(std::move(volume));
        }
        listing.books.append(std::move(book));
    }
    return listing;
}

bool BooksFolder::codePointLess(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x != y)
            return orderKey(x) < orderKey(y);
    }
    return a.size() < b.size();
}

void BooksFolder::sortByCodePoint(QStringList& names) {
    std::sort(names.begin(), names.end(), codePointLess);
}

bool BooksFolder::occupied(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool BooksFolder::createFolder(const QString& path, QString* error) const {
    if (QDir().mkdir(path))
        return true;
    if (error)
        *error = QStringLiteral("无法新建文件夹“%1”。").arg(QDir::toNativeSeparators(path));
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
    if (QDir().rename(from, to))
        return true;
    if (error)
        *error = QStringLiteral("无法把“%1”改名为“%2”。")
                     .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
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
