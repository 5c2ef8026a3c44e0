#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>

namespace yz::notes {

// Word counts of closed chapter files, counted as the status bar counts the
// sheet a chapter opens on, off the GUI thread so a long book never freezes
// the window. A file unchanged since it was counted is not read again.
class ChapterWordCounts : public QObject {
    Q_OBJECT
public:
    explicit ChapterWordCounts(QObject* parent = nullptr);
    ~ChapterWordCounts() override;

    // Counts the files; known counts come at once, the rest as they are
    // done. A new call drops what an earlier one has not reached yet.
    void count(const QStringList& paths);
    // The count of one file, read and counted here and now. Negative when it
    // cannot be counted (protected, damaged, missing).
    static qint64 countFile(const QString& path);

Q_SIGNALS:
    void counted(const QString& path, qint64 count);

private:
    struct Stamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path);

    QHash<QString, QPair<Stamp, qint64>> m_known;
    std::shared_ptr<std::atomic_bool> m_cancel;
};

} // namespace yz::notes
