#pragma once

class QTextDocument;

namespace yz::publish {

// 一键排版 on a sheet of the editor, in place, as one step of its undo
// history: every paragraph indented by two full-width spaces, the blanks
// around it and the half-width punctuation among Chinese put right, the
// blank lines between paragraphs made the same everywhere (the count most
// gaps have already), none before the first or after the last paragraph.
// The characters' formats stay. Tables are left as they are.
class Typesetter {
public:
    // False when nothing needed changing (then the history has no new step).
    static bool apply(QTextDocument* text);
};

} // namespace yz::publish
