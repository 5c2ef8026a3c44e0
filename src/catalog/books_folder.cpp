#include "books_folder.h"

#include "platform/atomic_file.h"
#include "platform/data_dir.h"
#include "platform/file_attributes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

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

// The entries of one folder, "." and ".." left out, in code-point order.
// A folder that cannot be listed gives nothing.
QList<QFileInfo> entriesOf(const QString& folder) {
    QList<QFileInfo> found;
    QDirIterator it(folder, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        found.append(it.fileInfo());
    }
    std::sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return BooksFolder::codePointLess(a.fileName(), b.fileName());
    });
    return found;
}

bool isBookOrAnyFolder(const QFileInfo& info) {
    return !isLink(info) && info.isDir();
}

// Only a plain folder becomes a volume: read-only, hidden, system or archive
// folders are left out.
bool isVolume(const QFileInfo& info) {
    if (isLink(info) || !info.isDir())
        return false;
    const FileAttributes a = FileAttributes::of(info);
    return a.directory && !a.readOnly && !a.hidden && !a.system && !a.archive;
}

bool isChapterFile(const QFileInfo& info) {
    if (!info.fileName().endsWith(kChapterSuffix, kNameCase) || isLink(info))
        return false;
    return FileAttributes::of(info).archive;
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
    for (const QFileInfo& bookInfo : entriesOf(m_root)) {
        if (!isBookOrAnyFolder(bookInfo))
            continue;
        BooksListing::Book book{bookInfo.fileName(), {}};
        for (const QFileInfo& volumeInfo : entriesOf(bookInfo.filePath())) {
            // A volume folder that gets no item keeps its chapters out of the
            // tree too: there is no item to hang them on whose path is theirs.
            if (!isVolume(volumeInfo))
                continue;
            BooksListing::Volume volume{volumeInfo.fileName(), {}};
            for (const QFileInfo& chapterInfo : entriesOf(volumeInfo.filePath())) {
                if (isChapterFile(chapterInfo))
                    volume.chapters.append(chapterName(chapterInfo.fileName()));
            }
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

bool BooksFolder::remove(const QString& path, QString* error) const {
    if (!occupied(path))
        return true;
    if (!QFile::moveToTrash(path)) {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    if (!occupied(path))
        return true;
    if (error)
        *error = QStringLiteral("无法删除“%1”。").arg(QDir::toNativeSeparators(path));
    return false;
}

} // namespace yz::catalog
