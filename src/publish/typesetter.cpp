#include "typesetter.h"

#include "typeset_rules.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace yz::publish {

namespace {

struct Block {
    int position = 0;
    int length = 0; // without the separator
    QString text;
    bool blank = false;
    bool opaque = false; // inside a table or frame: left alone
};

void replace(QTextCursor& cursor, int from, int to, const QString& text) {
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    // The replacement takes the format of the characters it replaces (or,
    // for an insertion, the character before it), as typing would.
    if (from == to)
        cursor.insertText(text);
    else
        cursor.insertText(text, cursor.charFormat());
}

// The paragraph in place: trailing blanks off, punctuation, leading blanks
// replaced by the indent, right to left so the positions hold.
void paragraph(QTextCursor& cursor, const Block& b) {
    qsizetype start = 0;
    qsizetype end = b.text.size();
    while (start < end && TypesetRules::isBlank(b.text.at(start)))
        ++start;
    while (end > start && TypesetRules::isBlank(b.text.at(end - 1)))
        --end;
    if (end < b.text.size())
        replace(cursor, b.position + int(end), b.position + int(b.text.size()), QString());
    QList<TypesetRules::Edit> edits;
    TypesetRules::punctuation(b.text.mid(start, end - start), &edits);
    for (qsizetype i = edits.size() - 1; i >= 0; --i) {
        const TypesetRules::Edit& e = edits.at(i);
        const int at = b.position + int(start + e.position);
        replace(cursor, at, at + int(e.length), e.text);
    }
    if (b.text.left(start) != TypesetRules::indent)
        replace(cursor, b.position, b.position + int(start), TypesetRules::indent);
}

} // namespace

bool Typesetter::apply(QTextDocument* text) {
    if (!text)
        return false;
    QList<Block> blocks;
    for (QTextBlock b = text->begin(); b.isValid(); b = b.next()) {
        Block block;
        block.position = b.position();
        block.length = b.length() - 1;
        block.text = b.text();
        block.blank = TypesetRules::paragraph(block.text).isEmpty();
        QTextCursor at(b);
        block.opaque = at.currentTable() != nullptr || at.currentFrame() != text->rootFrame() ||
                       block.text.contains(QChar::ObjectReplacementCharacter);
        blocks.append(block);
    }
    // The gaps between paragraphs, in blank lines.
    QList<int> gaps;
    int run = 0;
    bool seenParagraph = false;
    for (const Block& b : std::as_const(blocks)) {
        if (b.blank && !b.opaque) {
            ++run;
        } else {
            if (seenParagraph)
                gaps.append(run);
            seenParagraph = true;
            run = 0;
        }
    }
    const int even = TypesetRules::evenGap(gaps);
    const QString before = text->toRawText();

    QTextCursor cursor(text);
    cursor.beginEditBlock();
    // From the last block to the first, so the positions still to come stay
    // where they were measured.
    qsizetype i = blocks.size() - 1;
    while (i >= 0) {
        if (!blocks.at(i).blank || blocks.at(i).opaque) {
            if (!blocks.at(i).opaque) {
                paragraph(cursor, blocks.at(i));
                // A paragraph right after another, where the even gap has
                // blank lines: they go in at the end of the one before.
                if (i > 0 && !blocks.at(i - 1).blank && !blocks.at(i - 1).opaque) {
                    cursor.setPosition(blocks.at(i - 1).position + blocks.at(i - 1).length);
                    for (int k = 0; k < even; ++k)
                        cursor.insertBlock();
                }
            }
            --i;
            continue;
        }
        // A run of blank lines from `first` to `i`.
        qsizetype first = i;
        while (first > 0 && blocks.at(first - 1).blank && !blocks.at(first - 1).opaque)
            --first;
        const bool leading = first == 0;
        const bool trailing = i == blocks.size() - 1;
        const bool nearTable =
            (!leading && blocks.at(first - 1).opaque) || (!trailing && blocks.at(i + 1).opaque);
        const int keep = leading || trailing ? 0 : even;
        const int count = int(i - first + 1);
        if (nearTable) {
            // Blank lines beside a table keep their place; only their blanks go.
            for (qsizetype k = i; k >= first; --k) {
                if (blocks.at(k).length > 0)
                    replace(cursor, blocks.at(k).position, blocks.at(k).position + blocks.at(k).length, {});
            }
        } else if (count > keep) {
            // The extra blank lines go with the line ends before them (for a
            // leading run, after them), the kept ones are emptied.
            const Block& last = blocks.at(i);
            const int end = last.position + last.length;
            if (leading) {
                const int to = trailing ? end : blocks.at(i + 1).position;
                replace(cursor, 0, to, {});
            } else {
                const Block& firstRemoved = blocks.at(first + keep);
                replace(cursor, firstRemoved.position - 1, end, {});
                for (qsizetype k = first + keep - 1; k >= first; --k) {
                    if (blocks.at(k).length > 0)
                        replace(cursor, blocks.at(k).position, blocks.at(k).position + blocks.at(k).length,
                                {});
                }
            }
        } else {
            for (qsizetype k = i; k >= first; --k) {
                if (blocks.at(k).length > 0)
                    replace(cursor, blocks.at(k).position, blocks.at(k).position + blocks.at(k).length, {});
            }
            // Too few: empty lines are added after the paragraph before.
            cursor.setPosition(blocks.at(first).position - 1);
            for (int k = count; k < keep; ++k)
                cursor.insertBlock();
        }
        i = first - 1;
    }
    cursor.endEditBlock();
    return text->toRawText() != before;
}

} // namespace yz::publish
