#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace yz::recovery {

// A line diff of two texts (a chapter's paragraphs are its lines): what stays,
// what the second text adds and what it drops, in reading order.
class LineDiff {
public:
    enum class Op { Same, Added, Removed };
    struct Line {
        Op op;
        QString text;
        bool operator==(const Line&) const = default;
    };
    struct Summary {
        int added = 0;
        int removed = 0;
    };

    // From `before` to `after`. Two texts that differ beyond `maxEdits` lines
    // after their common start and end are shown as the one replaced by the
    // other in between, so a compare never takes long or much memory.
    static QList<Line> compare(const QStringList& before, const QStringList& after, int maxEdits = 2000);
    static QList<Line> compareTexts(const QString& before, const QString& after);
    static Summary summarize(const QList<Line>& lines);

    // For a rich-text view: added lines on green with "＋", removed ones on
    // red, struck through, with "－"; runs of unchanged lines longer than
    // `context` * 2 are folded to their ends.
    static QString toHtml(const QList<Line>& lines, int context = 3);
};

} // namespace yz::recovery
