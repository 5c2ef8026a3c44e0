/*
 * Checks the typesetting rules at three levels: TypesetRules::paragraph on single paragraphs,
 * Typesetter::apply on a whole QTextDocument, and apply on a live DocumentEditor document, where
 * the change must form one undo step. Each data-driven row is also run a second time on its own
 * output. So every rule must leave a typeset result unchanged, and apply must return false when it
 * has nothing to do. The paragraph rows cover the two-space full-width indent, half-width marks
 * turning full-width only in Chinese context, ellipses, and the pairing of straight quotes.
 */
#include "editor/document_editor.h"
#include "editor/edit_history.h"
#include "editor/editor_document.h"
#include "platform/scripted_prompter.h"
#include "publish/typeset_rules.h"
#include "publish/typesetter.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace yz;
using namespace yz::publish;

class TestTypeset : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paragraph_data();
    void paragraph();
    void chapter_data();
    void chapter();
    void oneUndoStepKeepsFormats();
};

void TestTypeset::paragraph_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // Each non-blank paragraph starts with exactly two ideographic spaces (U+3000).
    QTest::newRow("indent added") << "他来了。"
                                  << "　　他来了。";
    // Leading blanks of any kind (space, tab, ideographic space) give way to the one indent, and
    // trailing blanks are dropped.
    QTest::newRow("any blanks before, trailing blanks off") << " \t　他来了。 \t"
                                                            << "　　他来了。";
    // ASCII , ! ? : ; ( ) become their full-width forms when they sit among Chinese characters.
    QTest::newRow("half-width marks among Chinese") << "他说,好!真的?是:对;(笑)"
                                                    << "　　他说，好！真的？是：对；（笑）";
    // The blank after a converted mark is removed, and a half-width period becomes the ideographic
    // full stop.
    QTest::newRow("blank after a mark goes") << "他说, 好. 走吧"
                                             << "　　他说，好。走吧";
    QTest::newRow("English stays English") << "He said, hello. OK?"
                                           << "　　He said, hello. OK?";
    // A point or comma between digits, and the colon in 12:30, stay half-width; a comma after a
    // digit and before Chinese text still converts.
    QTest::newRow("numbers keep their points") << "圆周率3.14,共1,000人,12:30到"
                                               << "　　圆周率3.14，共1,000人，12:30到";
    // Both three and six dots collapse into the same two-character ellipsis.
    QTest::newRow("ellipsis") << "他想...算了......走吧"
                              << "　　他想……算了……走吧";
    QTest::newRow("English ellipsis stays") << "wait... what"
                                            << "　　wait... what";
    // Straight double quotes are paired in order: odd ones open and even ones close.
    QTest::newRow("quotes pair up") << "他说\"走\"，我说\"不\""
                                    << "　　他说“走”，我说“不”";
    QTest::newRow("closing quote after a full stop") << "他说:\"好的.\""
                                                     << "　　他说：“好的。”";
    // A quote at the start of the paragraph opens; the mark inside it and the comma after 他说
    // convert as usual.
    QTest::newRow("quote opens a sentence, mark after it") << "\"走吧!\"他说,\"快.\""
                                                           << "　　“走吧！”他说，“快。”";
    QTest::newRow("single quotes") << "她问:'来了?'"
                                   << "　　她问：‘来了？’";
    QTest::newRow("nested") << "他说:\"她说'走吧'就走了.\""
                            << "　　他说：“她说‘走吧’就走了。”";
    QTest::newRow("already full-width") << "他说：“她说‘走吧’。”"
                                        << "　　他说：“她说‘走吧’。”";
    // A half-width quote closes a full-width opener of the same kind, and vice versa, so mixed
    // input pairs by kind.
    QTest::newRow("half full-width: pairs with the other kind") << "他说:“好的.\"又说'行’"
                                                                << "　　他说：“好的。”又说‘行’";
    // English inside Chinese quotes keeps its apostrophe, but the period before the Chinese
    // closing quote still turns full-width.
    QTest::newRow("English quoted among Chinese") << "他说:\"I'm fine.\"就走了"
                                                  << "　　他说：“I'm fine。”就走了";
    // In an all-English paragraph only the indent is added.
    QTest::newRow("English quotes stay") << "He said: \"it's 'ok'.\" Fine."
                                         << "　　He said: \"it's 'ok'.\" Fine.";
    // A quote with no partner in mid-line stays half-width, while the other marks around it still
    // convert.
    QTest::newRow("unpaired quote left as typed") << "他说\"好的,走吧."
                                                  << "　　他说\"好的，走吧。";
    // Unlike the previous row, a lone quote opening the paragraph is converted, because speech may
    // run on into the next paragraph.
    QTest::newRow("speech going on into the next paragraph") << "\"还没说完,"
                                                             << "　　“还没说完，";
    // A paragraph of blanks only becomes empty and gets no indent.
    QTest::newRow("blank paragraph") << " 　\t"
                                     << "";
    QTest::newRow("already done") << "　　已经排好，不动。"
                                  << "　　已经排好，不动。";
}

void TestTypeset::paragraph() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TypesetRules::paragraph(in), out);
    // Done twice, nothing more changes.
    QCOMPARE(TypesetRules::paragraph(out), out);
}

void TestTypeset::chapter_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // The gap between paragraphs, counted in blank lines, is made the same everywhere, using the
    // most common gap. Here the gaps are 1, 3, 1, 0, so 1 wins, and the blank lines at both ends
    // go.
    QTest::newRow("gaps made even: one blank line wins") << "\n\n甲\n\n乙\n\n\n\n丙\n\n丁\n戊\n\n"
                                                         << "　　甲\n\n　　乙\n\n　　丙\n\n　　丁\n\n　　戊";
    // Gaps 0, 1, 0: no blank line wins two to one.
    QTest::newRow("no blank lines is the habit") << "甲\n乙\n\n丙\n丁"
                                                 << "　　甲\n　　乙\n　　丙\n　　丁";
    // A line holding only spaces counts as a blank line, so the gap is 1.
    QTest::newRow("blank lines of blanks count as blank") << "甲\n  \n乙"
                                                          << "　　甲\n\n　　乙";
    // Gaps 0 and 1 occur once each; the tie goes to one blank line.
    QTest::newRow("a tie goes to one blank line") << "甲\n乙\n\n丙"
                                                  << "　　甲\n\n　　乙\n\n　　丙";
    QTest::newRow("empty chapter") << ""
                                   << "";
}

void TestTypeset::chapter() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QTextDocument text;
    text.setPlainText(in);
    // apply edits the document in place and returns whether it changed anything.
    Typesetter::apply(&text);
    QCOMPARE(text.toPlainText(), out);
    // Done twice, nothing more changes.
    QVERIFY(!Typesetter::apply(&text));
}

// The text is built through a cursor with a bold run, so typesetting must edit the existing
// characters rather than reset the plain text, or the bold format would be lost.
void TestTypeset::oneUndoStepKeepsFormats() {
    ScriptedPrompter prompter;
    editor::DocumentEditor editor(&prompter);
    QTextDocument* text = editor.document().current();
    QTextCursor cursor(text);
    cursor.insertText(QStringLiteral("  他说,"));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("走吧"), bold);
    cursor.insertText(QStringLiteral("!\n\n\n\n下一段\n\n末段"));
    // Captured before the history is reset, for comparing after the undo.
    const QString before = text->toPlainText();
    editor.document().history().follow(text); // a fresh history, as after opening

    QVERIFY(Typesetter::apply(text));
    QCOMPARE(text->toPlainText(), QStringLiteral("　　他说，走吧！\n\n　　下一段\n\n　　末段"));
    // The bold words are still bold, the others not.
    QTextCursor at(text);
    // QTextCursor::charFormat gives the format of the character before the position, so one past 走
    // reads 走 itself.
    at.setPosition(text->toPlainText().indexOf(QStringLiteral("走")) + 1);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    // Position 3 reads index 2, which is 他 after the two indent spaces; it was typed without bold.
    at.setPosition(3);
    QVERIFY(at.charFormat().fontWeight() != int(QFont::Bold));

    editor.undo();
    QCOMPARE(text->toPlainText(), before);
    // With the history reset before apply, nothing left to undo shows the whole typeset was a
    // single step.
    QVERIFY(!editor.document().history().canUndo());
}

QTEST_MAIN(TestTypeset)
#include "test_typeset.moc"
