#pragma once

#include <QString>
#include <QTextCursor>
#include <functional>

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
    // How a match is replaced; plain insertion unless given (the editor
    // passes one that records revisions).
    using Replacer = std::function<void(QTextCursor& match, const QString& replacement)>;
    static bool replace(QTextCursor& cursor, const QString& text, const QString& replacement,
                        const Options& options, const Replacer& replaceWith = {});
    // Replaces every match as one undo step; the number replaced.
    static int replaceAll(QTextDocument* document, const QString& text, const QString& replacement,
                          const Options& options, const Replacer& replaceWith = {});
};

} // namespace yz::editor
