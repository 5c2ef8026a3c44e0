/*
 * Counts the words of chapter files on a worker thread and caches each count against the file's
 * size and modification time. count() emits cached counts at once and hands the rest to
 * QtConcurrent::run. A QFutureWatcher, living in this object's thread, stores and emits the
 * worker's results when the batch ends. A shared atomic flag, replaced on every call, lets a newer
 * call or the destructor stop an older batch between two files.
 */
#include "chapter_word_counts.h"

#include "chapter/word_counter.h"
#include "publish/chapter_file.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace yz::notes {

namespace {
using Results = QList<QPair<QString, qint64>>;
}

ChapterWordCounts::ChapterWordCounts(QObject* parent) : QObject(parent) {}

ChapterWordCounts::~ChapterWordCounts() {
    // The flag is shared with the worker, so raising it here stays valid after this object is
    // gone; the worker then stops before its next file.
    if (m_cancel)
        *m_cancel = true;
}

ChapterWordCounts::Stamp ChapterWordCounts::stampOf(const QString& path) {
    const QFileInfo info(path);
    return {info.size(), info.lastModified()};
}

qint64 ChapterWordCounts::countFile(const QString& path) {
    // QFileInfo reports size 0 for a missing file too. So an empty regular file counts 0, and
    // anything else of size 0 counts -1.
    if (QFileInfo(path).size() == 0)
        return QFileInfo(path).isFile() ? 0 : -1;
    const publish::ChapterFile::Read read = publish::ChapterFile::read(path);
    if (read.status != publish::ChapterFile::Status::Ok)
        return -1;
    const auto& sheets = read.content.sheets;
    if (sheets.isEmpty())
        return 0;
    // The saved sheet index is clamped to the list, for example 5 with 3 sheets becomes 2.
    const int current = std::clamp(read.content.currentSheet, 0, int(sheets.size()) - 1);
    return chapter::WordCounter::count(publish::ChapterFile::sheetText(sheets.at(current)));
}

void ChapterWordCounts::count(const QStringList& paths) {
    if (m_cancel)
        *m_cancel = true;
    QList<QPair<QString, Stamp>> todo;
    for (const QString& path : paths) {
        const Stamp stamp = stampOf(path);
        const auto known = m_known.constFind(path);
        if (known != m_known.constEnd() && known->first == stamp)
            Q_EMIT counted(path, known->second);
        else
            todo.append({path, stamp});
    }
    if (todo.isEmpty())
        return;
    // Each batch gets its own flag. An older batch keeps its raised flag and stops, but its
    // watcher still stores and emits what it counted before stopping.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    const std::shared_ptr<std::atomic_bool> cancel = m_cancel;
    auto* watcher = new QFutureWatcher<Results>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, todo] {
        watcher->deleteLater();
        const Results results = watcher->result();
        for (qsizetype k = 0; k < results.size(); ++k) {
            // Stamped before the read: a file written meanwhile is read again next time.
            m_known.insert(results.at(k).first, {todo.at(k).second, results.at(k).second});
            Q_EMIT counted(results.at(k).first, results.at(k).second);
        }
    });
    watcher->setFuture(QtConcurrent::run([todo, cancel] {
        Results results;
        for (const auto& item : todo) {
            if (*cancel)
                break;
            results.append({item.first, countFile(item.first)});
        }
        return results;
    }));
}

} // namespace yz::notes
