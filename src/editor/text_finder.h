#pragma once

#include <QString>
#include <QTextCursor>

class QTextDocument;

namespace yz::editor {

// Finding and replacing text in one sheet, without any dialog.
class TextFinder {
public:
    struct Options {
        bool caseSensitive = false;
        bool wholeWords = false;
        bool backward = false;
    };

    // The next match after (or before) `from`, wrapping round the end of
    // the document once; a null cursor when there is none.
    static QTextCursor find(QTextDocument* document, const QTextCursor& from, const QString& text,
                            const Options& options);
    // Replaces the match `cursor` selects when it matches `text`. True when
    // it did.
    static bool replace(QTextCursor& cursor, const QString& text, const QString& replacement,
                        const Options& options);
    // Replaces every match as one undo step; the number replaced.
    static int replaceAll(QTextDocument* document, const QString& text, const QString& replacement,
                          const Options& options);
};

} // namespace yz::editor
