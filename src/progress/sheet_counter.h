#pragma once

#include "chapter/word_counter.h"

#include <QString>
#include <vector>

class QTextDocument;

namespace yz::progress {

// One sheet's word count, kept current as the sheet changes without counting
// the whole sheet again after every key: a long chapter would cost a copy of
// its text and a walk over all of it per key.
//
// It keeps the sheet's text as the counter reads it (toPlainText's form) and
// the walk's state every few thousand characters. A change is applied to the
// text and counted again from the last state before it, until the walk is back
// on its old course after the change; from there everything counts as before.
// Whenever the text kept and the sheet's length disagree, it counts anew.
class SheetCounter {
public:
    void reset(const QTextDocument* sheet);
    // After the sheet's contentsChange(position, removed, added).
    void change(const QTextDocument* sheet, int position, int removed, int added);
    qint64 count() const { return m_count; }
    // Compares the text kept with the sheet's own and counts anew when they
    // differ (a change the sheet did not tell); false then.
    bool verify(const QTextDocument* sheet);
    // The text as it is counted (tests).
    const QString& text() const { return m_text; }

private:
    struct Checkpoint {
        qsizetype at = 0; // the walk's state before this character
        chapter::WordCounter::Walk walk;
    };
    // Walks on from the last kept state until the end, or until the walk is
    // back on the course of one of `following` (kept before the change, moved
    // with the text), which the count before the change then finishes.
    void recount(std::vector<Checkpoint> following, qint64 oldCount);

    QString m_text;
    std::vector<Checkpoint> m_checkpoints; // the first one is always at 0
    qint64 m_count = 0;
};

} // namespace yz::progress
