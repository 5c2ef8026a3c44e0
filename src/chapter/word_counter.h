#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace yz::chapter {

// The chapter word count: a walk over the GBK bytes of the text in which every
// double-byte character, ASCII letter, digit and punctuation mark the walk
// lands on counts once. After a double-byte character the walk moves two bytes
// at a time until it next counts an ASCII character, so a blank or line end
// that follows Chinese text also skips the byte after it; authors know the
// count this way and the numbers must not change.
//
// The text is one snapshot, walked once from start to end; nothing else runs
// during the walk.
class WordCounter {
public:
    // Counts the GBK form of `text` (characters GBK lacks count as one '?')
    // without making it: a table gives each character's GBK byte classes and
    // the walk goes over the characters, landing where the byte walk would.
    static qint64 count(QStringView text);

    // Where the walk stands between two pieces of one text. Walking a text
    // piece by piece, handing the state on, gives the count of the whole, as
    // long as no piece ends between the two halves of a surrogate pair.
    struct Walk {
        qint64 counted = 0;
        int step = 1;
        int pending = 0;
        bool ended = false; // the walk met a 0 byte: nothing after it counts
        // The same walk from here on, whatever was counted before.
        bool sameCourse(const Walk& other) const {
            return step == other.step && pending == other.pending && ended == other.ended;
        }
    };
    // `last` when the piece ends the text: a high surrogate at the very end
    // encodes otherwise than one in the middle.
    static void walk(QStringView piece, Walk& walk, bool last);
    // Counts a GBK byte string; a 0 byte ends it like its end does.
    static qint64 countBytes(QByteArrayView bytes);
};

} // namespace yz::chapter
