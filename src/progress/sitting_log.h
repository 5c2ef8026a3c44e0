#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace yz::progress {

// One 小黑屋 sitting: the goal the author set (so many characters, or so
// many minutes), what came of it and how it ended.
struct SittingRecord {
    enum class GoalKind { Words, Minutes };
    // Left: the author left focus mode (or closed the window) freely, the
    // goal met; Forced: 强制退出 before it was met; ProgramEnded: the program
    // was ended from outside (logout, SIGTERM); Open: still going, or the
    // program never came back to close it (a crash).
    enum class Ending { Open, Left, Forced, ProgramEnded };

    QDateTime start;
    QDateTime end; // invalid while open
    GoalKind kind = GoalKind::Words;
    qint64 goal = 0;
    qint64 words = 0; // net characters written by hand during the sitting
    qint64 minutes = 0;
    bool met = false;
    Ending ending = Ending::Open;

    bool forced() const { return ending == Ending::Forced; }
    bool operator==(const SittingRecord&) const = default;
};

// The sittings, oldest first, kept in their own small file beside the
// writing history (砚舟/小黑屋记录.txt) rather than inside it: a program of
// an older version rewrites 写作记录.txt whole, and would drop lines it does
// not know. A sitting is written when it starts (so a crash leaves it, open)
// and again when it ends.
class SittingLog {
public:
    const QList<SittingRecord>& sittings() const { return m_sittings; }
    // Adds the sitting, or replaces the one that started at the same moment.
    void put(const SittingRecord& record);

    // The last `count` sittings, newest first.
    QList<SittingRecord> recent(int count) const;
    int metCount() const;

    QByteArray toBytes() const;
    // False when the bytes are no sitting file; damaged lines are skipped.
    bool fromBytes(const QByteArray& bytes);
    // A missing file is an empty log. False (with the reason) when it cannot
    // be read or is not ours: then it must not be overwritten.
    bool load(const QString& path, QString* error = nullptr);
    bool save(const QString& path, QString* error = nullptr) const;

    // "达成" / "未达成（强制退出）" / …: how a sitting ended, for the author.
    static QString outcomeText(const SittingRecord& record);
    // "300 字" / "30 分钟"
    static QString goalText(const SittingRecord& record);

private:
    QList<SittingRecord> m_sittings;
};

} // namespace yz::progress
