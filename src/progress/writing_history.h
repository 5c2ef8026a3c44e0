#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>

namespace yz::progress {

// What the author wrote, per date and chapter: the net characters written by
// hand (the program's own count; deletions subtract) and, apart from them,
// the characters pasted in one go. A chapter is named by its path below the
// books folder without ".ewd" ("书/卷/章"); text written in no chapter of the
// catalog goes under the empty name.
//
// Kept as a small UTF-8 text file that is rewritten whole (atomically) after
// every pause in the typing, so a crash loses at most the last few seconds.
class WritingHistory {
public:
    struct Amount {
        qint64 written = 0;
        qint64 pasted = 0;
        bool operator==(const Amount&) const = default;
    };
    using Day = QHash<QString, Amount>;

    void add(const QDate& date, const QString& chapter, const Amount& amount);
    const QMap<QDate, Day>& days() const { return m_days; }
    Amount day(const QDate& date) const;
    void clear() { m_days.clear(); }

    // The daily goal in characters; 0: none set.
    qint64 goal() const { return m_goal; }
    void setGoal(qint64 goal) { m_goal = qMax<qint64>(0, goal); }

    // A chapter (or a book or volume folder, every chapter inside it) got a
    // new name in the catalog: its history follows it.
    void rename(const QString& oldKey, const QString& newKey);

    QByteArray toBytes() const;
    // False when the bytes are not a history file at all (then nothing is
    // taken); damaged lines are skipped.
    bool fromBytes(const QByteArray& bytes);

    // Reads the file; a missing file is an empty history. False (with the
    // reason) when it exists but cannot be read or is no history file: then
    // it must not be overwritten.
    bool load(const QString& path, QString* error = nullptr);
    bool save(const QString& path, QString* error = nullptr) const;

    // The book a chapter key belongs to ("" for text of no chapter).
    static QString bookOf(const QString& chapterKey);

private:
    QMap<QDate, Day> m_days;
    qint64 m_goal = 0;
};

} // namespace yz::progress
