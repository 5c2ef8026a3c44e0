#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace yz::notes {

// The outlines kept in one folder of the books folder (a book or a volume):
// the folder's own outline, and for each entry in it (a volume folder, a
// chapter file) its outline and, for chapters, how far it is. Entries are
// keyed by the name the catalog shows (a chapter without ".ewd"), as the
// order file keeps them, so the file lives beside it and moves with the
// folder. What a deletion took away is kept aside in the file, so the entry
// comes back when the chapter does.
class OutlineFile {
public:
    enum class Status { Draft, Done, Published };
    struct Entry {
        QString outline;
        Status status = Status::Draft;
        bool isEmpty() const { return outline.isEmpty() && status == Status::Draft; }
        bool operator==(const Entry&) const = default;
    };
    struct Removed {
        QString name;
        Entry entry;
    };
    enum class State { Missing, Read, Unreadable };

    // The file's name inside each folder.
    static QString fileName();
    // 草稿, 完成, 已发布 in that order.
    static QStringList statusTexts();
    static QString statusText(Status status);
    static std::optional<Status> statusOf(const QString& text);

    // The outlines of `folder`. A missing file gives an empty one; a file that
    // is not ours, damaged or unreadable gives State::Unreadable and a reason
    // in `error`, and must then never be written over.
    static OutlineFile read(const QString& folder, State* state = nullptr, QString* error = nullptr);
    // Writes atomically; a file that would hold nothing is not created.
    bool write(const QString& folder, QString* error = nullptr) const;
    // Reads, lets `change` edit, and writes when it says it changed something.
    // False with a reason when the file could not be read or written: then
    // the file on disk is as it was.
    static bool update(const QString& folder, const std::function<bool(OutlineFile&)>& change,
                       QString* error = nullptr);

    QString ownOutline() const { return m_own; }
    void setOwnOutline(const QString& text) { m_own = text; }
    Entry entry(const QString& name) const { return m_entries.value(name); }
    // An empty entry is dropped.
    void setEntry(const QString& name, const Entry& entry);
    QStringList names() const { return m_entries.keys(); }
    // Takes the entry out from under `from` and gives it to `to` (in this file
    // or another); what `to` had is replaced, since it belonged to nothing
    // on disk. False when nothing changed.
    std::optional<Entry> takeEntry(const QString& name);
    bool renameEntry(const QString& from, const QString& to);
    // A deleted entry: its outline is kept aside, newest first.
    bool removeEntry(const QString& name);
    // The newest outline kept aside under `name` comes back. False when none.
    bool returnEntry(const QString& name);
    const QList<Removed>& removed() const { return m_removed; }
    bool isEmpty() const { return m_own.isEmpty() && m_entries.isEmpty() && m_removed.isEmpty(); }

private:
    QString m_own;
    QMap<QString, Entry> m_entries;
    QList<Removed> m_removed;
};

} // namespace yz::notes
