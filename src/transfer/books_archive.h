#pragma once

#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>

namespace yz::transfer {

// Packs the books folder into one ZIP archive: every file under its path
// relative to the folder, "/" between the parts, a folder entry ("a/b/") for
// every subfolder and none for the books folder itself, deflate, names
// flagged as UTF-8. The archive is written beside the target under a
// temporary name and replaces it only once complete, so a failed or
// cancelled packing leaves the previous archive as it was.
class BooksArchive {
public:
    enum class Result { Packed, NoBooksFolder, Cancelled, Failed };

    // Files are deflated ahead of the writer by at most `readAhead` bytes.
    explicit BooksArchive(qint64 readAhead = 64 << 20) : m_readAhead(readAhead) {}

    // Called now and then with the bytes packed so far and the total.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Packings through one BooksArchive run one after the other, so two
    // uploads never write one archive at once.
    Result pack(const QString& booksFolder, const QString& archivePath,
                const std::atomic<bool>* cancel = nullptr, const Progress& progress = {},
                QString* error = nullptr);

    // Empty when the file is a whole ZIP archive by libzip's consistency
    // check; else why not, in Chinese.
    static QString checkWhole(const QString& path);

    // The archive's entry names in the order they are stored.
    static QStringList entryNames(const QString& archivePath);

private:
    QMutex m_packing;
    qint64 m_readAhead;
};

} // namespace yz::transfer
