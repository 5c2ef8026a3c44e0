#include "book_fixture.h"

#include "editor/closed_text_document.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "platform/gbk_text.h"
#include "platform/launcher.h"
#include "platform/scripted_prompter.h"
#include "publish/book_search.h"
#include "publish/book_search_window.h"
#include "publish/chapter_file.h"
#include "publish/sensitive_marks.h"
#include "publish/sensitive_words.h"
#include "publish/sensitive_words_window.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

using namespace yz;
using namespace yz::publish;

namespace {

const QString kBook = QStringLiteral("剑歌");
const QString kVolume = QStringLiteral("第一卷");

// A book whose hero is renamed: three chapters, one open in the editor, one
// protected.
struct Book : BookFixture {
    ScriptedPrompter prompter;
    editor::DocumentEditor editor{&prompter};
    QString one, two, three;
    int toolEdits = 0;

    Book() {
        one = chapter(kBook, kVolume, QStringLiteral("第1章"), QStringLiteral("林风拔剑。\n林风笑了。"));
        two = chapter(kBook, kVolume, QStringLiteral("第2章"), QStringLiteral("<p>有人喊<b>林风</b>。</p>"),
                      true);
        three = chapter(kBook, kVolume, QStringLiteral("第3章"), QStringLiteral("林风的秘密。"), false,
                        QStringLiteral("密码"));
        QVERIFY(editor.openDocument(one, {}, false, false));
    }
    BookSearchHost host() {
        BookSearchHost h;
        h.booksFolder = dir.books();
        h.prompter = &prompter;
        h.document = &editor.document();
        h.openChapter = [this] { return one; };
        h.currentBook = [] { return kBook; };
        h.beginToolEdit = [this] { ++toolEdits; };
        h.endToolEdit = [] {};
        return h;
    }
    QString fileText(const QString& path, const QString& password = {}) const {
        const ChapterFile::Read r = ChapterFile::read(path, password);
        return r.status == ChapterFile::Status::Ok ? ChapterFile::texts(r.content).join(QLatin1Char('|'))
                                                   : QString();
    }
};

} // namespace

class TestBookSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsInCatalogOrderWithContext();
    void replaceAllAcrossChapters();
    void replaceOneHit();
    void protectedChapterStaysClosedWithoutItsPassword();
    void chapterWithRevisionsIsLeftToTheEditor();
    void sensitiveWords();
    void editListWhereNothingOpensIt();
};

void TestBookSearch::findsInCatalogOrderWithContext() {
    Book book;
    const BookSearch::Found found = BookSearch::find(BookOutline::of(book.dir.books(), kBook),
                                                     QStringLiteral("林风"), QStringLiteral("密码"));
    QCOMPARE(found.hits.size(), 4);
    QCOMPARE(found.chapters, 3);
    QCOMPARE(found.hits.at(0).chapter, QStringLiteral("第1章"));
    QCOMPARE(found.hits.at(1).occurrence, 1);
    QCOMPARE(found.hits.at(1).context, QStringLiteral("林风拔剑。 林风笑了。"));
    QCOMPARE(found.hits.at(2).context, QStringLiteral("有人喊林风。"));
    QCOMPARE(found.hits.at(3).chapter, QStringLiteral("第3章"));
    QCOMPARE(BookSearch::findIn(QStringLiteral("一二三四五林风六七八九十"), QStringLiteral("林风"), 0, 2)
                 .first()
                 .context,
             QStringLiteral("…四五林风六七…"));
}

void TestBookSearch::replaceAllAcrossChapters() {
    Book book;
    book.prompter.queueInput(QStringLiteral("密码"));
    book.prompter.queueAnswer(Answer::Yes);
    BookSearchWindow window(book.host());
    window.findEdit()->setText(QStringLiteral("林风"));
    window.replaceEdit()->setText(QStringLiteral("叶寒"));
    window.search();
    QCOMPARE(window.hitList()->topLevelItemCount(), 4);
    const QByteArray openOnDisk = BookFixture::bytesOf(book.one);
    window.replaceAll();

    QCOMPARE(book.prompter.shown().at(1).message.text,
             QStringLiteral("把“林风”全部替换为“叶寒”？共 4 处，在 3 章中。"));
    QCOMPARE(book.prompter.messageTexts().last(), QStringLiteral("已把 4 处“林风”替换为“叶寒”。"));
    // The open chapter changed in the editor, its file is the next save's.
    QCOMPARE(book.editor.document().current()->toPlainText(), QStringLiteral("叶寒拔剑。\n叶寒笑了。"));
    QCOMPARE(BookFixture::bytesOf(book.one), openOnDisk);
    QCOMPARE(book.toolEdits, 1);
    // The others are written, the rich one keeps its bold, the protected one
    // stays protected.
    QCOMPARE(book.fileText(book.two), QStringLiteral("有人喊叶寒。"));
    const ChapterFile::Read rich = ChapterFile::read(book.two);
    QVERIFY(rich.content.sheets.first().structured);
    yz::editor::ClosedTextDocument richSheet;
    QVERIFY(richSheet.setClosedStructure(rich.content.sheets.first().html));
    QTextCursor replaced = richSheet.find(QStringLiteral("叶寒"));
    QCOMPARE(replaced.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(ChapterFile::isProtected(book.three));
    QCOMPARE(book.fileText(book.three, QStringLiteral("密码")), QStringLiteral("叶寒的秘密。"));
    QCOMPARE(window.hitList()->topLevelItemCount(), 0);

    // One undo takes the open chapter's replacement back.
    book.editor.undo();
    QCOMPARE(book.editor.document().current()->toPlainText(), QStringLiteral("林风拔剑。\n林风笑了。"));
}

void TestBookSearch::replaceOneHit() {
    Book book;
    book.prompter.queueInput(std::nullopt); // no password: the protected chapter is skipped
    BookSearchWindow window(book.host());
    window.findEdit()->setText(QStringLiteral("林风"));
    window.replaceEdit()->setText(QStringLiteral("叶寒"));
    window.search();
    QCOMPARE(window.found().lockedOut, QStringList{kVolume + QStringLiteral("/第3章")});
    QVERIFY(window.status()->text().contains(QStringLiteral("未查的加密章节：第一卷/第3章")));
    // The second hit of the open chapter only.
    window.hitList()->setCurrentItem(window.hitList()->topLevelItem(1));
    window.replaceSelected();
    QCOMPARE(book.editor.document().current()->toPlainText(), QStringLiteral("林风拔剑。\n叶寒笑了。"));
    // The hit in the rich chapter on disk.
    QCOMPARE(window.hitList()->topLevelItemCount(), 2);
    window.hitList()->setCurrentItem(window.hitList()->topLevelItem(1));
    window.replaceSelected();
    QCOMPARE(book.fileText(book.two), QStringLiteral("有人喊叶寒。"));
    // The password was asked once for this book.
    QCOMPARE(book.prompter.shown().size(), 1);
}

void TestBookSearch::protectedChapterStaysClosedWithoutItsPassword() {
    Book book;
    const QByteArray before = BookFixture::bytesOf(book.three);
    for (const QString& password : {QString(), QStringLiteral("错的")}) {
        const BookSearch::Replaced r =
            BookSearch::replaceInFile(book.three, password, QStringLiteral("林风"), QStringLiteral("叶寒"));
        QVERIFY(!r.ok);
        QCOMPARE(r.count, 0);
    }
    QCOMPARE(BookFixture::bytesOf(book.three), before);
}

void TestBookSearch::chapterWithRevisionsIsLeftToTheEditor() {
    Book book;
    editor::EwdContent content;
    content.sheets.append({QStringLiteral("Sheet1"), QStringLiteral("林风到了。"), true});
    content.revisions.append({editor::EwdRevision::Kind::Insertion, 0, 3, QStringLiteral("到了"),
                              QStringLiteral("作者"), QDateTime(QDate(2026, 1, 1), QTime(8, 0))});
    const QString path = book.chapterPath(kBook, kVolume, QStringLiteral("第4章"));
    QVERIFY(AtomicFile::write(path, editor::EwdCodec::write(content)));
    const QByteArray before = BookFixture::bytesOf(path);
    const BookSearch::Replaced r =
        BookSearch::replaceInFile(path, {}, QStringLiteral("林风"), QStringLiteral("叶寒"));
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QStringLiteral("这一章有修订记录，请打开后在编辑器里替换。"));
    QCOMPARE(BookFixture::bytesOf(path), before);
}

void TestBookSearch::sensitiveWords() {
    QCOMPARE(SensitiveWords::parse("# 我的词表\n 甲乙 \n\n丙\n甲乙\n"), (QStringList{"甲乙", "丙"}));
    QCOMPARE(SensitiveWords::parse(GbkText::encode(QStringLiteral("旧词表\n"))), QStringList{"旧词表"});
    const QList<SensitiveWords::Match> m =
        SensitiveWords::find(QStringLiteral("甲乙丙甲乙"), {QStringLiteral("甲乙"), QStringLiteral("丙")});
    QCOMPARE(m.size(), 3);
    QCOMPARE(m.at(1).position, 2);
    QCOMPARE(SensitiveWords::counts(m).value(QStringLiteral("甲乙")), 2);

    // The window with the author's list: hits counted and marked in the page,
    // the document untouched; no list yet says where to write one.
    Book book;
    RecordingLauncher launcher;
    const QString list = book.dir.sensitiveWords();
    SensitiveWordsWindow empty(&book.editor, list, &launcher, &book.prompter);
    QVERIFY(empty.status()->text().contains(QStringLiteral("敏感词.txt")));
    empty.close();

    QVERIFY(AtomicFile::write(list, QStringLiteral("林风\n拔剑\n").toUtf8()));
    book.editor.resize(800, 600);
    book.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&book.editor));
    const bool modified = book.editor.isModified();
    SensitiveWordsWindow window(&book.editor, list, &launcher, &book.prompter);
    QCOMPARE(window.table()->rowCount(), 2);
    QCOMPARE(window.table()->item(0, 0)->text(), QStringLiteral("拔剑"));
    QCOMPARE(window.table()->item(1, 1)->text(), QStringLiteral("2"));
    QCOMPARE(window.marks()->boxes().size(), 3);
    QVERIFY(window.marks()->boxes().first().width() > 0);
    QCOMPARE(book.editor.isModified(), modified);
    // A click on a word selects it in the page.
    window.table()->cellClicked(1, 0);
    QCOMPARE(book.editor.textCursor().selectedText(), QStringLiteral("林风"));
    window.close();
    QVERIFY(window.marks()->boxes().isEmpty());
    // Closed, it marks nothing more as the author writes on.
    QTextCursor(book.editor.document().current()).insertText(QStringLiteral("林风"));
    QTest::qWait(600);
    QVERIFY(window.marks()->boxes().isEmpty());
}

// "编辑词表" on a machine without a program for text files: the author is
// told where the list is, and has the place copied on asking.
void TestBookSearch::editListWhereNothingOpensIt() {
    Book book;
    RecordingLauncher launcher;
    launcher.setNothingOpens(true);
    const QString list = book.dir.sensitiveWords();
    SensitiveWordsWindow window(&book.editor, list, &launcher, &book.prompter);
    auto* edit = window.findChild<QPushButton*>(QStringLiteral("编辑词表按钮"));
    QGuiApplication::clipboard()->setText(QStringLiteral("别的"));
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        book.prompter.clear();
        book.prompter.queueAnswer(answer);
        edit->click();
        QCOMPARE(launcher.files().constLast(), list); // made, and offered to the system
        QCOMPARE(book.prompter.shown().size(), 1);
        const MessageRequest told = book.prompter.shown().first().message;
        QVERIFY2(told.text.contains(QDir::toNativeSeparators(list)), qPrintable(told.text));
        QVERIFY(told.text.startsWith(QStringLiteral("没有找到能打开词表的程序")));
        QCOMPARE(told.buttons, MessageButtons::YesNo);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 answer == Answer::Yes ? QDir::toNativeSeparators(list) : QStringLiteral("别的"));
    }
    // Opened by its program: nothing more to say.
    launcher.setNothingOpens(false);
    book.prompter.clear();
    edit->click();
    QVERIFY(book.prompter.shown().isEmpty());
}

QTEST_MAIN(TestBookSearch)
#include "test_book_search.moc"
