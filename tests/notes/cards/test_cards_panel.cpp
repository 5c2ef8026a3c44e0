/*
 * Tests the setting cards panel and the commands that put it into the main window. BookCards holds
 * the open book's cards, together with the page of the open chapter; the panel lists cards by
 * kind, edits them, and shows which chapters name a card and how often. A background scanner fills
 * the chapter counts, so tests wait on it first, while counts for the open page follow edits at
 * once. In the window, NameMarks boxes names on the page, a tooltip shows a card's short line, a
 * click opens that card, and whether the marks are shown is kept in the settings file.
 */
#include "catalog/trash_machine.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page/page_view.h"
#include "notes/cards/appearance_scanner.h"
#include "notes/cards/book_cards.h"
#include "notes/cards/cards_commands.h"
#include "notes/cards/cards_panel.h"
#include "notes/cards/live_names.h"
#include "notes/cards/name_marks.h"
#include "platform/scripted_prompter.h"
#include "publish/book_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QToolTip>
#include <QTreeWidget>

using namespace yz::notes;

namespace {

// Only warns when a control is missing and returns null, unlike the window tests, which abort.
template <typename T> T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromUtf8(name));
    if (!found)
        qWarning("no %s", name);
    return found;
}

QStringList texts(QListWidget* list) {
    QStringList all;
    for (int k = 0; k < list->count(); ++k)
        all << list->item(k)->text();
    return all;
}

// Flattens the tree as each group heading followed by its cards, each prefixed with a space, e.g.
// {"人物（1）", " 张三", ...}.
QStringList listed(QTreeWidget* tree) {
    QStringList all;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree->topLevelItem(g);
        all << group->text(0);
        for (int k = 0; k < group->childCount(); ++k)
            all << " " + group->child(k)->text(0);
    }
    return all;
}

} // namespace

class TestCardsPanel : public QObject {
    Q_OBJECT
    std::unique_ptr<TrashMachine> m_machine;

private Q_SLOTS:
    void initTestCase() { m_machine = std::make_unique<TrashMachine>(); }

    // Make a card, fill it in, see where it appears, delete it (the default
    // answer keeps it), take it back.
    void mainPath() {
        BookFixture f;
        const QString c1 = f.chapter("书", "卷一", "第1章", "张三初到京城。");
        // This chapter's file names no one, but the page given for it below reads "三哥来了。"; once
        // that alias is set, chapter 2 counts 1, so the open page stands in for its file.
        const QString c2 = f.chapter("书", "卷一", "第2章", "今天没有人。");
        yz::ScriptedPrompter prompter;
        BookCards cards(f.dir.recycleBin());
        QStringList opened;
        CardsPanel panel(&cards, &prompter, [&opened](const QString& path) { opened << path; });
        QTextDocument page;
        page.setPlainText("三哥来了。");
        cards.setOpenChapter(c2, &page);
        cards.openBook(f.dir.books() + "/书", {{c1, "卷一", "第1章"}, {c2, "卷一", "第2章"}});

        // Supplies the name asked for when the card is added.
        prompter.queueInput(QString("张三"));
        QVERIFY(panel.addCard());
        QCOMPARE(listed(child<QTreeWidget>(&panel, "设定列表")),
                 QStringList({"人物（1）", " 张三", "地点（0）", "势力（0）", "物品（0）", "其他（0）"}));
        // The aliases are split at "、" and trimmed, giving {"三哥", "张兄"}.
        child<QLineEdit>(&panel, "设定别名")->setText("三哥、 张兄");
        child<QLineEdit>(&panel, "设定简介")->setText("京城来的书生");
        child<QPlainTextEdit>(&panel, "设定正文")->setPlainText("家住城南。");
        QTest::mouseClick(child<QPushButton>(&panel, "保存设定按钮"), Qt::LeftButton);
        const Card saved = cards.cards().first();
        QCOMPARE(saved.aliases, QStringList({"三哥", "张兄"}));
        QCOMPARE(saved.shortLine, QString("京城来的书生"));

        // Waits for the background scan before the chapter counts are read.
        cards.scanner()->wait();
        QCOMPARE(texts(child<QListWidget>(&panel, "出场章节")),
                 QStringList({"卷一 › 第1章　1 次", "卷一 › 第2章　1 次"}));
        QVERIFY(child<QLabel>(&panel, "出场概要")->text().contains("首次：卷一 › 第1章；最近：卷一 › 第2章"));
        QCOMPARE(texts(child<QListWidget>(&panel, "本章出场")), QStringList({"张三　1 次"}));
        // The page now reads "张兄与三哥来了。", with two aliases, and the count becomes 2 without waiting
        // for the scanner.
        QTextCursor(&page).insertText("张兄与");
        QCOMPARE(texts(child<QListWidget>(&panel, "本章出场")), QStringList({"张三　2 次"}));
        // Double-clicking the first appearance row passes that chapter's path to the open
        // callback.
        emit child<QListWidget>(&panel, "出场章节")
            ->itemDoubleClicked(child<QListWidget>(&panel, "出场章节")->item(0));
        QCOMPARE(opened, QStringList({c1}));

        // The search also matches card text ("城南" appears only in the text); a search with no
        // match leaves the five group headings alone.
        child<QLineEdit>(&panel, "设定搜索框")->setText("城南");
        QCOMPARE(listed(child<QTreeWidget>(&panel, "设定列表")).at(1), QString(" 张三"));
        child<QLineEdit>(&panel, "设定搜索框")->setText("无此人");
        QCOMPARE(listed(child<QTreeWidget>(&panel, "设定列表")).size(), 5);
        child<QLineEdit>(&panel, "设定搜索框")->clear();

        // No answer (Enter on the default) keeps the card.
        QVERIFY(!panel.deleteCard());
        QCOMPARE(prompter.shown().last().message.defaultButton, std::optional(yz::Answer::No));
        QCOMPARE(cards.cards().size(), 1);
        prompter.queueAnswer(yz::Answer::Yes);
        QVERIFY(panel.deleteCard());
        QVERIFY(cards.cards().isEmpty());
        QVERIFY(texts(child<QListWidget>(&panel, "本章出场")).isEmpty());
        QTest::mouseClick(child<QPushButton>(&panel, "找回设定按钮"), Qt::LeftButton);
        QCOMPARE(cards.cards(), QList<Card>{saved});

        // A card without a name is refused, and what it held stays.
        panel.showCard(saved.id);
        child<QLineEdit>(&panel, "设定名称")->clear();
        QVERIFY(!panel.saveCard());
        QCOMPARE(prompter.messageTexts().last(), QString("设定需要一个名称。"));
        QCOMPARE(cards.cards(), QList<Card>{saved});
    }

    void noBookNoCards() {
        yz::ScriptedPrompter prompter;
        // No recycle bin and no book opened, so adding a card asks the author to open a book
        // first.
        BookCards cards({});
        CardsPanel panel(&cards, &prompter, {});
        prompter.queueInput(QString("张三"));
        QVERIFY(!panel.addCard());
        QVERIFY(prompter.messageTexts().last().contains("请先在目录中打开"));
    }

    // In the main window: the panel hidden at first, the marks on the page
    // and switched off and on (and remembered); a click on a name shows its card.
    void commandsInTheWindow() {
        BookFixture f;
        const QString c1 = f.chapter("书", "卷", "第1章", "");
        yz::ScriptedPrompter prompter;
        QMainWindow window;
        auto* editor = new yz::editor::DocumentEditor(&prompter, &window);
        window.setCentralWidget(editor);
        window.resize(1000, 700);
        // The card is written straight to disk before the commands exist; they must find it when
        // they open the book.
        CardStore(f.dir.books() + "/书", f.dir.recycleBin()).create([] {
            Card c;
            c.name = "李四";
            c.shortLine = "剑客";
            return c;
        }());
        CardsCommands::Host host;
        host.booksFolder = f.dir.books();
        host.recycleBin = f.dir.recycleBin();
        // Where the marks setting is stored; the second CardsCommands below reads it back.
        host.settingsFile = f.dir.inData("设置/设定集.json");
        host.prompter = &prompter;
        host.editor = editor;
        host.window = &window;
        host.currentBook = [] { return QString("书"); };
        host.openChapter = [c1] { return c1; };
        auto commands = std::make_unique<CardsCommands>(host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(commands->panel()->objectName(), QString("设定面板"));
        QVERIFY(!commands->panel()->isVisible());

        // Typing into the open page makes the live name list find 李四 once and gives one box for
        // it.
        QTextCursor(editor->document().current()).insertText("前面几个字，李四拔剑。");
        QCOMPARE(commands->cards()->live()->all().size(), 1);
        NameMarks* marks = commands->marks();
        QVERIFY(marks->isVisible());
        const QList<QRectF> boxes = marks->boxes(0, 0);
        QCOMPARE(boxes.size(), 1);

        // The pointer resting on the name, then a click on it, in the view.
        QGraphicsTextItem* item = editor->pageView()->textItem();
        // The box centre is mapped from text item coordinates through the scene into view
        // coordinates, for both the tooltip and the click.
        const QPoint at = editor->pageView()->mapFromScene(item->mapToScene(boxes.first().center()));
        QWidget* viewport = editor->pageView()->viewport();
        // A tooltip event at the name shows the card's name and short line.
        QHelpEvent rest(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &rest);
        QCOMPARE(QToolTip::text(), QString("李四：剑客"));
        QTest::mouseClick(editor->pageView()->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(commands->panel()->isVisible());
        QCOMPARE(commands->panel()->currentId(), commands->cards()->cards().first().id);
        QCOMPARE(child<QLineEdit>(commands->panel(), "设定名称")->text(), QString("李四"));

        // The marks are hidden and then the commands are destroyed; a new instance on the same
        // host starts with the marks hidden.
        commands->setMarksShown(false);
        QVERIFY(!marks->isVisible());
        commands.reset();
        CardsCommands again(host);
        QVERIFY(!again.marksShown());
        QVERIFY(!again.marks()->isVisible());
    }
};

QTEST_MAIN(TestCardsPanel)
#include "test_cards_panel.moc"
