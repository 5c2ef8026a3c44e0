#pragma once

#include <QList>
#include <QString>

namespace yz::publish {

// 一键排版 for one paragraph's text, without any document: the blanks around
// it go, the half-width punctuation that stands among Chinese becomes
// full-width, and the paragraph is indented by two full-width spaces.
class TypesetRules {
public:
    static const QString indent; // two U+3000

    // One replacement inside a text: `length` characters at `position`.
    struct Edit {
        qsizetype position = 0;
        qsizetype length = 0;
        QString text;
    };

    // One paragraph; an empty or blank one gives "".
    static QString paragraph(const QString& text);
    // Only the punctuation step; `edits`, when given, receives each change
    // made, left to right, in positions of `text`.
    static QString punctuation(const QString& text, QList<Edit>* edits = nullptr);
    // Leading blanks of any width (ASCII, full-width, no-break, tab).
    static bool isBlank(QChar c);
    // The number of blank lines between paragraphs that most gaps have
    // already (on a tie the one nearest to one blank line), so the author's own habit wins.
    static int evenGap(const QList<int>& gaps);
};

} // namespace yz::publish
