/*
 * Drives CatalogCommands and RecycleRestore against a real books folder inside a temporary
 * directory, checking both the CatalogModel tree and the files on disk after each add, rename,
 * remove, move and restore. Each test builds a Catalog fixture, which lays out entries with
 * makeTree, loads the model from the folder listing and wires the commands to a ScriptedPrompter
 * whose queued answers reply to each question and which records every message and prompt shown.
 * Results are compared through outline(), which renders the tree as indented lines, and treeOf(),
 * which lists paths under a root with folders ending in "/". Trash tests pick a TrashMachine kind,
 * so the same deletion is checked against a desktop trash and against the books folder's own 回收站.
 */
#include "catalog/books_folder.h"
#include "catalog/catalog_commands.h"
#include "catalog/catalog_counters.h"
#include "catalog/catalog_model.h"
#include "catalog/deleted_entries.h"
#include "catalog/folder_order.h"
#include "catalog/recycle_restore.h"
#include "catalog_outline.h"
#include "fixture_tree.h"
#include "platform/scripted_prompter.h"
#include "platform/trash.h"
#include "trash_machine.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace yz::catalog;
using yz::Answer;
using yz::MessageButtons;
using yz::MessageRequest;
using Kind = DeletedEntry::Kind;

namespace {

// The exact warning every refused move is expected to show; movesOfNeighbours and branchMoves
// compare the prompter's whole message list against it.
const QString kMoveRefused = QStringLiteral("无法移动，请检查是否超出范围！");

// A books folder laid out from entries, loaded into a tree, with the
// commands over both.
struct Catalog {
    // Members are built in declaration order, so tmp must exist before folder takes a path inside
    // it, and counters must be bound before commands receives it; moving commands above counters
    // would hand it an unbound reference.
    QTemporaryDir tmp;
    // The books folder is a subfolder of the temporary directory, so a test can delete the books
    // folder itself while tmp still cleans up afterwards.
    BooksFolder folder{tmp.filePath(QStringLiteral("书籍"))};
    CatalogModel model;
    yz::ScriptedPrompter prompter;
    CatalogCounters& counters;
    CatalogCommands commands{model, folder, prompter, counters};

    explicit Catalog(CatalogCounters& sharedCounters, const QStringList& entries = {})
        : counters(sharedCounters) {
        // Only the root is made here; makeTree then writes each entry, filling files with "正文",
        // which is 2 characters of 3 UTF-8 bytes each, so 6 bytes.
        QDir().mkdir(folder.root());
        makeTree(folder.root(), entries, "正文");
        // Loading from the listing makes the tree start out naming exactly what is on disk.
        model.load(folder.list());
    }
    // Linear search for the first item with exactly this text; -1 when none matches.
    int find(const QString& text) const {
        for (int k = 0; k < model.itemCount(); ++k)
            if (model.itemText(k) == text)
                return k;
        return -1;
    }
    // An unknown or empty text gives -1, so select("") clears the selection, as the empty
    // "selected" rows of movesOfNeighbours rely on.
    void select(const QString& text) { model.setCurrentItem(find(text)); }
    // Unlike entries(), this includes any order file written into a folder.
    QStringList disk() const { return treeOf(folder.root()); }
    // The books, volumes and chapters on disk, without the kept orders.
    QStringList entries() const {
        QStringList found = disk();
        // Dropping every path that ends with the order file's name lets a test compare against a
        // snapshot and prove no book, volume or chapter moved even where a move wrote an order.
        found.removeIf([](const QString& path) { return path.endsWith(FolderOrder::fileName()); });
        return found;
    }
    // What a restart shows: the tree loaded anew from disk.
    QStringList reloaded() const {
        // A separate model, so no in-memory order or flags of c.model carry over; only the disk,
        // kept orders included, decides what this returns.
        CatalogModel fresh;
        fresh.load(folder.list());
        return outline(fresh);
    }
};

QByteArray textOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields "(none)", so a missing chapter fails a comparison with a
    // readable value rather than an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Returns a pointer into the list it is given, valid only while that list lives; the first entry
// with the name wins, nullptr when none has it.
const DeletedEntry* entryNamed(const QList<DeletedEntry>& entries, const QString& name) {
    for (const DeletedEntry& entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

} // namespace

// One test object runs every slot below in order; m_counters is handed to each Catalog so default
// names draw on one set of numbers per test.
class TestCatalogCommands : public QObject {
    Q_OBJECT
    CatalogCounters m_counters;
    // A desktop's trash, as a session that has used it has one; a test that
    // meets another machine sets up its own.
    std::unique_ptr<TrashMachine> m_machine;

private Q_SLOTS:
    // Made once for the whole run; tests that need another kind of trash build their own
    // TrashMachine for their own duration.
    void initTestCase() { m_machine = std::make_unique<TrashMachine>(); }
    // Runs before every test function and every data row, so default names start again from 1, as
    // the expected "默认小说1" and "第1章" assume.
    void init() { m_counters = {}; }

    // An empty tree takes a book with nothing selected; with items present and no selection the
    // count stays 1. With the book selected, addVolume adds under it and addBook appends "默认小说2"
    // at the top level, and with a volume selected addBook adds nothing.
    void addBookOnEmptyTreeAndAfterABook() {
        Catalog c(m_counters);
        c.commands.addBook();
        QCOMPARE(outline(c.model), QStringList({"默认小说1"}));
        QCOMPARE(c.disk(), QStringList({"默认小说1/"}));
        // Nothing selected in a tree that is not empty: nothing happens.
        c.commands.addBook();
        QCOMPARE(c.model.itemCount(), 1);
        c.select("默认小说1");
        c.commands.addVolume();
        c.commands.addBook();
        QCOMPARE(outline(c.model), QStringList({"默认小说1", " 默认卷1", "默认小说2"}));
        QCOMPARE(c.model.currentItem(), 0); // adding never changes the selection
        c.select("默认卷1");
        c.commands.addBook();
        QCOMPARE(c.model.itemCount(), 3);
    }

    // The volume number runs on from 书1 to 书2 (默认卷1, 默认卷2) and the chapter number runs across
    // volumes (第1章 to 第3章), since each kind has one counter for the whole run.
    void countersRunAcrossParentsAndKinds() {
        Catalog c(m_counters, {"书1/", "书2/"});
        c.select("书1");
        c.commands.addVolume();
        c.select("书2");
        c.commands.addVolume();
        c.select("默认卷1");
        c.commands.addChapter();
        c.select("默认卷2");
        c.commands.addChapter();
        c.commands.addChapter();
        QCOMPARE(outline(c.model, true),
                 QStringList({"书1+", " 默认卷1+", "  第1章", "书2+", " 默认卷2+", "  第2章", "  第3章"}));
        QCOMPARE(c.disk(), QStringList({"书1/", "书1/默认卷1/", "书1/默认卷1/第1章.ewd", "书2/",
                                        "书2/默认卷2/", "书2/默认卷2/第2章.ewd", "书2/默认卷2/第3章.ewd"}));
        // A new chapter starts as an empty file, 0 bytes.
        QCOMPARE(QFileInfo(c.folder.chapterPath("书1", "默认卷1", "第1章")).size(), 0);
    }

    // A volume under a chapter, a chapter under a book, and either with nothing selected are all
    // refused, and none of them uses up a number: both counters stay at 0.
    void addsAtTheWrongDepthDoNothing() {
        Catalog c(m_counters, {"书/卷/第1章.ewd"});
        c.select("第1章");
        c.commands.addVolume();
        c.select("书");
        c.commands.addChapter();
        c.model.setCurrentItem(-1);
        c.commands.addVolume();
        c.commands.addChapter();
        QCOMPARE(outline(c.model), QStringList({"书", " 卷", "  第1章"}));
        QCOMPARE(m_counters.volume + m_counters.chapter, 0);
    }

    // The counters restart with every run and know nothing of the disk.
    void newNamesSkipEverythingThatExists() {
        // "默认小说2" without a trailing slash is a plain file, and "第2章.ewd/" is a folder; both still
        // block their names, so the expected names skip to 默认小说3 and 第3章.
        Catalog c(m_counters,
                  {"默认小说1/", "默认小说2", "书/默认卷1/", "书/卷/第1章.ewd", "书/卷/第2章.ewd/"});
        // A read-only volume folder gets no item, but its name is taken.
        QVERIFY(
            QFile::setPermissions(c.folder.volumePath("书", "默认卷1"), QFile::ReadOwner | QFile::ExeOwner));
        // Reloaded because the permissions changed after the constructor's load; the read-only
        // volume now has no item, yet 默认卷1 is skipped and the new volume is 默认卷2.
        c.model.load(c.folder.list());
        c.select("书");
        c.commands.addBook();
        c.commands.addVolume();
        c.select("卷");
        c.commands.addChapter();
        QCOMPARE(outline(c.model),
                 QStringList({"书", " 卷", "  第1章", "  第3章", " 默认卷2", "默认小说1", "默认小说3"}));
        QCOMPARE(QFileInfo(c.folder.chapterPath("书", "卷", "第1章")).size(), 3 * 2); // "正文" untouched
        QVERIFY(QFileInfo(c.folder.chapterPath("书", "卷", "第2章")).isDir());
        // The tree counts too: a name shown but gone from disk is not given again.
        QVERIFY(QDir(c.folder.bookPath("默认小说3")).removeRecursively());
        // With the book counter at 2 the next try is 3; 默认小说3 is gone from disk but still in the
        // tree, so it is skipped and the new book is 默认小说4.
        m_counters.book = 2;
        c.select("书");
        c.commands.addBook();
        QCOMPARE(c.model.itemText(c.model.itemCount() - 1), QStringLiteral("默认小说4"));
    }

    void addThatTheDiskRefusesAddsNothing() {
        Catalog c(m_counters);
        QVERIFY(QDir(c.folder.root()).removeRecursively());
        // One message is expected, no item is added and the books folder is not made again.
        c.commands.addBook(); // the catalog never makes the books folder itself
        QCOMPARE(c.model.itemCount(), 0);
        QCOMPARE(c.prompter.messageTexts().size(), 1);
        QVERIFY(!QFileInfo::exists(c.folder.root()));
    }

    // Each row gives the item to rename, the new name and the expected disk listing; the dotted
    // row shows ".ewd" added after the whole name, so "楔子.上" is not split at its dot.
    void renameMovesTheEntry_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("disk");
        QTest::newRow("chapter") << "第1章"
                                 << "楔子" << QStringList({"书/", "书/卷/", "书/卷/楔子.ewd"});
        QTest::newRow("dotted chapter") << "第1章"
                                        << "楔子.上" << QStringList({"书/", "书/卷/", "书/卷/楔子.上.ewd"});
        QTest::newRow("volume") << "卷"
                                << "第一卷" << QStringList({"书/", "书/第一卷/", "书/第一卷/第1章.ewd"});
        QTest::newRow("book") << "书"
                              << "新书" << QStringList({"新书/", "新书/卷/", "新书/卷/第1章.ewd"});
    }

    // A rename of a book or volume must carry its whole branch, which the pathOf loop checks for
    // every item, not only the renamed one.
    void renameMovesTheEntry() {
        QFETCH(QString, item);
        QFETCH(QString, name);
        Catalog c(m_counters, {"书/卷/第1章.ewd"});
        c.select(item);
        QVERIFY(c.commands.rename(name));
        QTEST(c.disk(), "disk");
        QCOMPARE(c.model.itemText(c.model.currentItem()), name);
        QVERIFY(c.prompter.shown().isEmpty());
        // Every path built from the tree names what is on disk.
        for (int k = 0; k < c.model.itemCount(); ++k)
            QVERIFY(QFileInfo::exists(c.commands.pathOf(k)));
    }

    // Each row names the item, the refused name and the first message expected; the last three
    // rows clash with entries that are on disk but not all shown as siblings in the tree, such as
    // the hidden ".藏" folder and the folder "笔记.ewd/".
    void renameRefusals_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "第1章"
                               << ""
                               << "名称不能为空！";
        QTest::newRow("dot") << "卷"
                             << "."
                             << "名称不能是“.”或“..”！";
        QTest::newRow("dotdot") << "书"
                                << ".."
                                << "名称不能是“.”或“..”！";
        QTest::newRow("climbs out") << "第1章"
                                    << "../../外面"
                                    << "名称不能包含“/”或“\\”！";
        QTest::newRow("backslash") << "卷"
                                   << "a\\b"
                                   << "名称不能包含“/”或“\\”！";
        QTest::newRow("control") << "第1章"
                                 << "第\t章"
                                 << "名称不能包含控制字符！";
        // 100 copies of U+4E66 take 3 UTF-8 bytes each, 300 in all, which is expected to be
        // refused as too long.
        QTest::newRow("300 bytes") << "书" << QString(100, QChar(0x4E66)) << "名称太长！";
        QTest::newRow("sibling chapter") << "第1章"
                                         << "第2章"
                                         << "“第2章”已经存在，请换一个名称！";
        QTest::newRow("hidden volume") << "卷"
                                       << ".藏"
                                       << "“.藏”已经存在，请换一个名称！";
        QTest::newRow("other file") << "第1章"
                                    << "笔记"
                                    << "“笔记”已经存在，请换一个名称！";
    }

    // Every refusal must return false, show its message, and leave disk, tree and selection
    // exactly as before.
    void renameRefusals() {
        QFETCH(QString, item);
        QFETCH(QString, name);
        const QStringList entries{"书/卷/第1章.ewd", "书/卷/第2章.ewd", "书/卷/笔记.ewd/", "书/.藏/"};
        Catalog c(m_counters, entries);
        const QStringList disk = c.disk();
        const QStringList tree = outline(c.model);
        c.select(item);
        QVERIFY(!c.commands.rename(name));
        QTEST(c.prompter.messageTexts().value(0), "message");
        QCOMPARE(c.disk(), disk);
        QCOMPARE(outline(c.model), tree);
        QCOMPARE(c.model.itemText(c.model.currentItem()), item);
    }

    // The tree still shows 第1章 after its file is deleted behind its back; the rename is refused
    // with one message and the stale item stays.
    void renameOfAnEntryGoneFromDiskIsRefused() {
        Catalog c(m_counters, {"书/卷/第1章.ewd"});
        QVERIFY(QFile::remove(c.folder.chapterPath("书", "卷", "第1章")));
        c.select("第1章");
        QVERIFY(!c.commands.rename(QStringLiteral("楔子")));
        QCOMPARE(c.prompter.messageTexts().size(), 1);
        QCOMPARE(outline(c.model), QStringList({"书", " 卷", "  第1章"}));
    }

    // Besides chapters, the folders hold a .doc and a .txt file that are not catalog items, so the
    // test also shows what happens to files the tree does not name.
    void removeTakesTheEntryAndItsBranch() {
        Catalog c(m_counters,
                  {"书/卷/第1章.ewd", "书/卷/第2章.ewd", "书/卷/大纲.doc", "书/说明.txt", "书2/"});
        const QStringList all = c.disk();
        // A chapter with text asks first; 否 is the default and keeps it.
        c.select("第2章");
        // No answer is queued, so the question falls to its default and the chapter stays.
        QVERIFY(!c.commands.remove());
        QCOMPARE(c.disk(), all);
        QCOMPARE(c.prompter.shown().size(), 1);
        const MessageRequest asked = c.prompter.shown().last().message;
        QVERIFY(asked.text.startsWith(QStringLiteral("确定删除“第2章”")));
        // 书2/ is empty, so removing it later needs no question; 书 still holds 第1章 with text, so
        // removing it asks, making the count of questions 3.
        QVERIFY(asked.text.endsWith(QStringLiteral("？")) || asked.text.contains(QStringLiteral("？")));
        QCOMPARE(asked.buttons, MessageButtons::YesNo);
        QCOMPARE(asked.defaultButton, std::optional<Answer>(Answer::No));

        c.prompter.queueAnswer(Answer::Yes);
        QVERIFY(c.commands.remove());
        // Only 第2章.ewd leaves; 大纲.doc, 第1章 and the other entries stay.
        QCOMPARE(c.disk(),
                 QStringList({"书/", "书/卷/", "书/卷/大纲.doc", "书/卷/第1章.ewd", "书/说明.txt", "书2/"}));
        // Removing an item leaves nothing selected, so the next remove() returns false at once.
        QCOMPARE(c.model.currentItem(), -1);
        QVERIFY(!c.commands.remove()); // nothing selected: nothing happens
        c.select("书");
        c.prompter.queueAnswer(Answer::Yes);
        QVERIFY(c.commands.remove());
        QCOMPARE(c.prompter.shown().size(), 3);
        QVERIFY(c.prompter.shown().last().message.text.startsWith(QStringLiteral("确定删除“书”")));
        // A book without chapters goes without a question.
        c.select("书2");
        QVERIFY(c.commands.remove());
        QCOMPARE(c.prompter.shown().size(), 3);
        QCOMPARE(c.disk(), QStringList());
        QCOMPARE(outline(c.model), QStringList());
        // The book went to the desktop trash with every file in it, including 说明.txt that the tree
        // never showed.
        const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files");
        QVERIFY(treeOf(trash).contains(QStringLiteral("书/说明.txt")));
    }

    // The moves the reordering defines: neighbours in the listing exchange
    // names, refused moves keep the tree and select t.
    void movesOfNeighbours_data() {
        // The expected tree and selection per row; an empty selectedAfter means no item is
        // selected, and refused rows also expect kMoveRefused.
        QTest::addColumn<QString>("selected"); // empty: nothing
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("selectedAfter"); // empty: nothing
        QTest::addColumn<bool>("refused");
        // A chapter swaps with a sibling chapter; the refused rows expect the selection to move by
        // the step even though nothing moves, e.g. 书1 at index 0 with +1 selects index 1 (卷), and
        // nothing selected with +1 selects 书1.
        const QStringList unchanged{"书1", " 卷", "  第1章", "  第2章", "  第3章", "书2"};
        QTest::newRow("chapter up") << "第3章" << -1
                                    << QStringList({"书1", " 卷", "  第1章", "  第3章", "  第2章", "书2"})
                                    << "第3章" << false;
        QTest::newRow("chapter down")
            << "第1章" << +1 << QStringList({"书1", " 卷", "  第2章", "  第1章", "  第3章", "书2"}) << "第1章"
            << false;
        QTest::newRow("first book up") << "书1" << -1 << unchanged << "" << true;
        QTest::newRow("first book down") << "书1" << +1 << unchanged << "卷" << true;
        QTest::newRow("second item up") << "卷" << -1 << unchanged << "书1" << true;
        QTest::newRow("last item down") << "书2" << +1 << unchanged << "" << true;
        QTest::newRow("nothing selected down") << "" << +1 << unchanged << "书1" << true;
    }

    // The same step is checked three ways: the tree and selection now, the files on disk, and the
    // tree a restart would load.
    void movesOfNeighbours() {
        QFETCH(QString, selected);
        QFETCH(int, step);
        QFETCH(QString, selectedAfter);
        QFETCH(bool, refused);
        Catalog c(m_counters, {"书1/卷/第1章.ewd", "书1/卷/第2章.ewd", "书1/卷/第3章.ewd", "书2/"});
        const QStringList disk = c.disk();
        c.select(selected);
        c.commands.move(step);
        QTEST(outline(c.model), "tree");
        QCOMPARE(c.model.itemText(c.model.currentItem()), selectedAfter);
        QCOMPARE(c.prompter.messageTexts(), refused ? QStringList{kMoveRefused} : QStringList());
        // A refusal is a warning with the caption 警告 and must leave the disk listing untouched,
        // order files included.
        if (refused) {
            QCOMPARE(c.prompter.shown().at(0).message.caption, QStringLiteral("警告"));
            QCOMPARE(c.prompter.shown().at(0).message.icon, yz::MessageIcon::Warning);
            QCOMPARE(c.disk(), disk);
        }
        // No file moves; only the volume's order is kept, and a restart
        // shows the tree as the author left it.
        QCOMPARE(c.entries(), disk);
        // Matching the reloaded tree proves the new order was written to disk, since no entry was
        // renamed or moved.
        QTEST(c.reloaded(), "tree");
    }

    // Built with no entries on disk: the tree is set directly with rebuild, so only the model is
    // checked.
    void moveKeepsBoldAndExpandedWhereTheyWere() {
        Catalog c(m_counters);
        c.model.rebuild({{"书1", -1, 0, true, false},
                         {"卷", 0, 1, true, false},
                         {"第1章", 1, 2, false, true},
                         {"第2章", 1, 2, false, false},
                         {"书2", -1, 0, false, false}});
        c.select("第2章");
        c.commands.move(-1);
        // The marks stay with the rows, not the items: row 2 carried the "*" of 第1章, and after the
        // swap 第2章 stands there with it.
        QCOMPARE(outline(c.model, true), QStringList({"书1+", " 卷+", "  第2章*", "  第1章", "书2"}));
    }

    // Every other move takes whole branches along, so each item keeps its
    // children and the tree keeps naming what is on disk.
    void branchMoves_data() {
        // Same columns as movesOfNeighbours_data; here refused rows expect the selection to stay
        // on the item that could not move.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<bool>("refused");
        // A volume moves with all its chapters and a book with all its volumes, as the first five
        // rows show; a chapter cannot cross into the volume next to it, nor a volume out of its
        // book.
        const QStringList unchanged{"书1",     " 卷一", "  第1章", "  第2章", " 卷二",
                                    "  第3章", "书2",   " 卷三",   "书3"};
        QTest::newRow("volume up past the chapters above")
            << "卷二" << -1
            << QStringList({"书1", " 卷二", "  第3章", " 卷一", "  第1章", "  第2章", "书2", " 卷三", "书3"})
            << "卷二" << false;
        QTest::newRow("volume down over a volume with chapters")
            << "卷一" << +1
            << QStringList({"书1", " 卷二", "  第3章", " 卷一", "  第1章", "  第2章", "书2", " 卷三", "书3"})
            << "卷一" << false;
        QTest::newRow("book up past its neighbour")
            << "书3" << -1
            << QStringList({"书1", " 卷一", "  第1章", "  第2章", " 卷二", "  第3章", "书3", "书2", " 卷三"})
            << "书3" << false;
        QTest::newRow("book up over the first book")
            << "书2" << -1
            << QStringList({"书2", " 卷三", "书1", " 卷一", "  第1章", "  第2章", " 卷二", "  第3章", "书3"})
            << "书2" << false;
        QTest::newRow("book down over an empty book")
            << "书2" << +1
            << QStringList({"书1", " 卷一", "  第1章", "  第2章", " 卷二", "  第3章", "书3", "书2", " 卷三"})
            << "书2" << false;
        QTest::newRow("first chapter up onto its volume") << "第3章" << -1 << unchanged << "第3章" << true;
        QTest::newRow("last chapter of a volume down") << "第2章" << +1 << unchanged << "第2章" << true;
        QTest::newRow("last volume of a book down") << "卷三" << +1 << unchanged << "卷三" << true;
    }

    void branchMoves() {
        QFETCH(QString, selected);
        QFETCH(int, step);
        QFETCH(QString, selectedAfter);
        QFETCH(bool, refused);
        Catalog c(m_counters,
                  {"书1/卷一/第1章.ewd", "书1/卷一/第2章.ewd", "书1/卷二/第3章.ewd", "书2/卷三/", "书3/"});
        const QStringList disk = c.disk();
        // Expanding 卷一 first lets the end of the test check that the flag goes with its branch
        // wherever the branch lands.
        c.model.expand(c.find("卷一"));
        c.select(selected);
        c.commands.move(step);
        QTEST(outline(c.model), "tree");
        QCOMPARE(c.model.itemText(c.model.currentItem()), selectedAfter);
        QCOMPARE(c.prompter.messageTexts(), refused ? QStringList{kMoveRefused} : QStringList());
        QCOMPARE(c.entries(), disk);
        QTEST(c.reloaded(), "tree");
        QVERIFY(c.model.isExpanded(c.find("卷一"))); // travels with its branch
        for (int k = 0; k < c.model.itemCount(); ++k)
            QVERIFY2(QFileInfo::exists(c.commands.pathOf(k)), qPrintable(c.commands.pathOf(k)));
    }

    // A kept order follows every later edit in its folder, across restarts;
    // a folder whose tree is in natural order gets no order file.
    void keptOrderFollowsEdits() {
        {
            Catalog plain(m_counters, {"书/卷/第1章.ewd"});
            plain.select("第1章");
            plain.commands.addChapter(); // 第2章 goes last, as in natural order
            // Adding 第2章 after 第1章 matches natural order, so no order file is written and the two
            // listings are equal.
            QCOMPARE(plain.disk(), plain.entries());
        }
        m_counters = {};
        Catalog c(m_counters, {"书/卷/第1章.ewd", "书/卷/第2章.ewd", "书/卷/第10章.ewd"});
        // Natural order compares the numbers, so 第10章 comes after 第2章.
        QCOMPARE(c.reloaded(), QStringList({"书", " 卷", "  第1章", "  第2章", "  第10章"}));
        c.select("第1章");
        c.commands.addChapter(); // 第3章, last in the tree
        QStringList tree{"书", " 卷", "  第1章", "  第2章", "  第10章", "  第3章"};
        QCOMPARE(outline(c.model), tree);
        // 第3章 stays last after a restart, which natural order alone would put before 第10章, so an
        // order file now exists for this volume.
        QCOMPARE(c.reloaded(), tree);

        c.select("第10章");
        c.commands.move(-1);
        tree = QStringList{"书", " 卷", "  第1章", "  第10章", "  第2章", "  第3章"};
        QCOMPARE(outline(c.model), tree);
        QCOMPARE(c.reloaded(), tree);

        c.select("第2章");
        QVERIFY(c.commands.rename("楔子"));
        c.select("第1章");
        c.commands.addChapter(); // 第4章
        c.select("第3章");
        QVERIFY(c.commands.remove()); // empty: no question
        // The renamed 楔子 keeps the place of 第2章, the new 第4章 goes last, and the removed 第3章 is
        // gone from the kept order.
        tree = QStringList{"书", " 卷", "  第1章", "  第10章", "  楔子", "  第4章"};
        QCOMPARE(outline(c.model), tree);
        QCOMPARE(c.reloaded(), tree);
        // Renaming the volume takes its order along.
        c.select("卷");
        QVERIFY(c.commands.rename("第一卷"));
        QCOMPARE(c.reloaded(), QStringList({"书", " 第一卷", "  第1章", "  第10章", "  楔子", "  第4章"}));
        QVERIFY(c.prompter.messageTexts().isEmpty());
        QCOMPARE(c.entries(), QStringList({"书/", "书/第一卷/", "书/第一卷/楔子.ewd", "书/第一卷/第10章.ewd",
                                           "书/第一卷/第1章.ewd", "书/第一卷/第4章.ewd"}));
    }

    // An order that cannot be kept is said so; the tree shows the move anyway.
    void orderThatCannotBeWrittenIsReported() {
        Catalog c(m_counters, {"书/卷/第1章.ewd", "书/卷/第2章.ewd"});
        // A folder with the order file's name blocks writing the order.
        QVERIFY(QDir().mkdir(c.folder.volumePath("书", "卷") + "/" + FolderOrder::fileName()));
        c.select("第2章");
        c.commands.move(-1);
        // The tree still shows the swap, and one message mentioning 目录顺序 reports the order that
        // could not be written.
        QCOMPARE(outline(c.model), QStringList({"书", " 卷", "  第2章", "  第1章"}));
        QCOMPARE(c.prompter.messageTexts().size(), 1);
        QVERIFY(c.prompter.messageTexts().first().contains(QStringLiteral("目录顺序")));
    }

    // Deleted into whichever trash the machine can use, and back: the entry
    // stands in its old place with its text, the tree loaded anew shows it
    // where it was, and no record is left behind in either trash.
    void restoreBringsEachKindBack_data() {
        // Nine rows: each of three machine kinds with a chapter, a volume and a book; place is the
        // expected location text, the books folder's own name for a book.
        QTest::addColumn<int>("machine");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("place");
        const std::pair<int, const char*> machines[] = {{TrashMachine::Desktop, "desktop trash"},
                                                        {TrashMachine::NoTrashYet, "no desktop trash"},
                                                        {TrashMachine::Chroot, "chroot"}};
        for (const auto& [machine, name] : machines) {
            QTest::addRow("%s, chapter", name) << machine << "第1章" << int(Kind::Chapter) << "书 › 卷";
            QTest::addRow("%s, volume", name) << machine << "卷" << int(Kind::Volume) << "书";
            QTest::addRow("%s, book", name) << machine << "书" << int(Kind::Book) << "书籍";
        }
    }
    void restoreBringsEachKindBack() {
        QFETCH(int, machine);
        QFETCH(QString, item);
        QFETCH(int, kind);
        QFETCH(QString, place);
        // Lives for the whole test, so the trash kind of this row holds while removing and
        // restoring.
        const TrashMachine trash{TrashMachine::Kind(machine)};
        Catalog c(m_counters, {"书/卷/第1章.ewd", "书/卷/第2章.ewd", "书/卷2/", "书2/"});
        const QStringList disk = c.disk();
        const QStringList tree = c.reloaded();
        // A machine whose disks cannot be told apart (a chroot) keeps the
        // entry in our own 回收站; every machine must get it back.
        const bool intoDesktop = machine == TrashMachine::Desktop;
        // Only the Desktop kind offers a system trash for the books folder; the other two are
        // expected to use 回收站.
        QCOMPARE(!yz::Trash::usableSystemTrash(c.folder.root()).isEmpty(), intoDesktop);

        c.select(item);
        // Each of the three items holds 第1章 with text, so remove() asks and needs a Yes.
        c.prompter.queueAnswer(Answer::Yes); // it holds text
        QVERIFY(c.commands.remove());
        QVERIFY(!c.disk().contains(QStringLiteral("书/卷/第1章.ewd")));
        // A removed book or volume is listed as a single entry, however many chapters it held.
        const QList<DeletedEntry> deleted = DeletedEntries::list(c.folder);
        QCOMPARE(deleted.size(), 1);
        const DeletedEntry& entry = deleted.first();
        QCOMPARE(int(entry.kind), kind);
        QCOMPARE(entry.name, item);
        QCOMPARE(DeletedEntries::placeText(entry), place);
        QCOMPARE(entry.item.inSystemTrash, intoDesktop);
        QVERIFY(entry.item.deletedAt.isValid());

        RecycleRestore restore(c.folder, c.prompter);
        const RecycleRestore::Outcome outcome = restore.restore(entry, deleted);
        QVERIFY(outcome.restored);
        QCOMPARE(QFileInfo(outcome.path).absoluteFilePath(),
                 QFileInfo(entry.item.originalPath).absoluteFilePath());
        QVERIFY2(outcome.message.contains(QStringLiteral("已恢复到“%1”").arg(place)),
                 qPrintable(outcome.message));
        // The restore must leave disk, text, reloaded tree and both trashes exactly as before the
        // removal, with no record left in either.
        QCOMPARE(c.disk(), disk);
        QCOMPARE(textOf(c.folder.chapterPath("书", "卷", "第1章")), QByteArray("正文"));
        QCOMPARE(c.reloaded(), tree);
        QVERIFY(DeletedEntries::list(c.folder).isEmpty());
        QCOMPARE(treeOf(trash.trash() + QStringLiteral("/info")), QStringList());
        QVERIFY(QDir(c.folder.recycleBin() + QStringLiteral("/.info")).isEmpty());
    }

    // The place is taken by a new entry of that name: the author names the
    // one coming back; cancelling leaves both trash and books folder as they were.
    void restoreIntoATakenPlaceAsksForANewName() {
        // With no desktop trash the chapter goes into 回收站, whose contents the cancelled restore
        // must leave as they were.
        const TrashMachine noTrash(TrashMachine::NoTrashYet);
        Catalog c(m_counters, {"书/卷/第1章.ewd", "书/卷/第2章.ewd"});
        c.select("第1章");
        c.prompter.queueAnswer(Answer::Yes);
        QVERIFY(c.commands.remove());
        // A new 第1章 with other text now takes the old place.
        QVERIFY(makeTree(c.folder.root(), {"书/卷/第1章.ewd"}, "新的"));
        const QStringList disk = c.disk();
        const QStringList inTrash = treeOf(c.folder.recycleBin());
        const QList<DeletedEntry> deleted = DeletedEntries::list(c.folder);
        QCOMPARE(deleted.size(), 1);
        RecycleRestore restore(c.folder, c.prompter);
        // Clearing the prompter makes the later counts cover only what restore() shows.
        c.prompter.clear();

        // With no input queued the prompt is cancelled and restore reports nothing restored.
        QVERIFY(!restore.restore(deleted.first(), deleted).restored); // no answer: cancelled
        QCOMPARE(c.disk(), disk);
        QCOMPARE(treeOf(c.folder.recycleBin()), inTrash);
        QCOMPARE(c.prompter.shown().size(), 1);
        const yz::InputRequest asked = c.prompter.shown().first().input;
        QVERIFY2(asked.prompt.contains(QStringLiteral("“书 › 卷”里已有名为“第1章”的章")),
                 qPrintable(asked.prompt));
        QCOMPARE(asked.initialText, QStringLiteral("第1章（恢复）"));

        // A name the disk cannot take is refused and a taken one asked
        // again, until one is free.
        c.prompter.queueInput(QStringLiteral("甲/乙"));
        c.prompter.queueInput(QStringLiteral("第2章"));
        c.prompter.queueInput(QStringLiteral("旧的第1章"));
        const RecycleRestore::Outcome outcome = restore.restore(deleted.first(), deleted);
        QVERIFY(outcome.restored);
        QVERIFY(outcome.message.contains(QStringLiteral("改名为“旧的第1章”")));
        QCOMPARE(c.prompter.messageTexts().size(), 1); // the refused name
        QCOMPARE(textOf(c.folder.chapterPath("书", "卷", "旧的第1章")), QByteArray("正文"));
        QCOMPARE(textOf(c.folder.chapterPath("书", "卷", "第1章")), QByteArray("新的"));
        QCOMPARE(textOf(c.folder.chapterPath("书", "卷", "第2章")), QByteArray("正文"));
        QVERIFY(DeletedEntries::list(c.folder).isEmpty());
    }

    // The volume a chapter came from is gone. Deleted too: the author brings
    // it back with the chapter, or has an empty one made, or cancels. Gone
    // some other way: it is made again.
    void restoreWhoseVolumeIsGone_data() {
        // The leftInTrash column counts deleted entries still listed after the restore.
        QTest::addColumn<int>("answer"); // -1: the volume was removed outside the program
        QTest::addColumn<QStringList>("disk");
        QTest::addColumn<int>("leftInTrash");
        // Cancel leaves both the chapter and its volume in the trash, 2 entries, and only 书/ on
        // disk; Yes brings the volume back with 第2章 as well, 0 left; No makes an empty volume for
        // 第1章 alone and keeps the deleted volume, 1 left.
        QTest::newRow("cancel") << int(Answer::Cancel) << QStringList{"书/"} << 2;
        QTest::newRow("volume back too")
            << int(Answer::Yes) << QStringList{"书/", "书/卷/", "书/卷/第1章.ewd", "书/卷/第2章.ewd"} << 0;
        QTest::newRow("empty volume made")
            << int(Answer::No) << QStringList{"书/", "书/卷/", "书/卷/第1章.ewd"} << 1;
        QTest::newRow("removed elsewhere") << -1 << QStringList{"书/", "书/卷/", "书/卷/第1章.ewd"} << 0;
    }
    void restoreWhoseVolumeIsGone() {
        QFETCH(int, answer);
        QFETCH(QStringList, disk);
        QFETCH(int, leftInTrash);
        const TrashMachine desktop;
        Catalog c(m_counters, {"书/卷/第1章.ewd", "书/卷/第2章.ewd"});
        c.select("第1章");
        c.prompter.queueAnswer(Answer::Yes);
        QVERIFY(c.commands.remove());
        // With -1 the volume is deleted straight off the disk, so no deleted volume is listed and
        // no question is expected.
        if (answer < 0) {
            QVERIFY(QDir(c.folder.volumePath("书", "卷")).removeRecursively());
        } else {
            c.select("卷");
            // The volume still holds 第2章 with text, so its removal asks.
            c.prompter.queueAnswer(Answer::Yes);
            QVERIFY(c.commands.remove());
        }
        const QList<DeletedEntry> deleted = DeletedEntries::list(c.folder);
        const DeletedEntry* chapter = entryNamed(deleted, QStringLiteral("第1章"));
        QVERIFY(chapter);
        c.prompter.clear();
        // A question is expected only when the volume itself was deleted.
        if (answer >= 0)
            c.prompter.queueAnswer(Answer(answer));

        RecycleRestore restore(c.folder, c.prompter);
        const RecycleRestore::Outcome outcome = restore.restore(*chapter, deleted);
        QCOMPARE(outcome.restored, answer != int(Answer::Cancel));
        QCOMPARE(c.entries(), disk);
        QCOMPARE(DeletedEntries::list(c.folder).size(), leftInTrash);
        if (answer >= 0) {
            const MessageRequest asked = c.prompter.shown().first().message;
            QCOMPARE(asked.buttons, MessageButtons::YesNoCancel);
            QVERIFY(asked.text.contains(QStringLiteral("卷“卷”也已删除")));
        }
        // Both the No answer and the volume gone from disk expect the message that the volume was
        // made again.
        if (answer == int(Answer::No) || answer < 0)
            QVERIFY2(outcome.message.contains(QStringLiteral("卷“卷”已不在，已重新建立")),
                     qPrintable(outcome.message));
        if (outcome.restored)
            QCOMPARE(textOf(c.folder.chapterPath("书", "卷", "第1章")), QByteArray("正文"));
    }

    // A kept order takes the entry back in; without one the natural order places it.
    void restoredEntryComesBackIntoTheKeptOrder() {
        const TrashMachine desktop;
        Catalog c(m_counters, {"书/卷/第1章.ewd", "书/卷/第2章.ewd", "书/卷/第3章.ewd"});
        c.select("第2章");
        // The move writes an order file, which the reload confirms before 第3章 is removed.
        c.commands.move(-1);
        const QStringList tree{"书", " 卷", "  第2章", "  第1章", "  第3章"};
        QCOMPARE(c.reloaded(), tree);
        c.select("第3章");
        c.prompter.queueAnswer(Answer::Yes);
        QVERIFY(c.commands.remove());
        const QList<DeletedEntry> deleted = DeletedEntries::list(c.folder);
        QCOMPARE(deleted.size(), 1);
        QVERIFY(RecycleRestore(c.folder, c.prompter).restore(deleted.first(), deleted).restored);
        // The restored chapter stands last in the kept order, where it was before, and the
        // reloaded tree matches the one before removal.
        QCOMPARE(FolderOrder::read(c.folder.volumePath("书", "卷")),
                 QStringList({"第2章", "第1章", "第3章"}));
        QCOMPARE(c.reloaded(), tree);
    }

    // 回收站 entries from before places were recorded: the time comes from
    // the name, and the author is asked where they go: the catalog's
    // selection, else the first book.
    void entriesWithoutARecordAskWhereToGo() {
        const TrashMachine noTrash(TrashMachine::NoTrashYet);
        Catalog c(m_counters, {"书/卷/第1章.ewd", "书2/卷2/"});
        // Entries placed straight into 回收站 with a time prefix and no record; "杂.txt" is neither
        // chapter, volume nor book and is not expected in the listing.
        QVERIFY(makeTree(c.folder.recycleBin(),
                         {"20240102-030405-第5章.ewd", "20240102-030406-旧卷/第1章.ewd",
                          "20240102-030407-旧书/卷/第1章.ewd", "20240102-030408-杂.txt"},
                         "旧的"));
        const QList<DeletedEntry> deleted = DeletedEntries::list(c.folder);
        QStringList listed;
        for (const DeletedEntry& entry : deleted)
            listed << DeletedEntries::kindText(entry.kind) + entry.name + DeletedEntries::placeText(entry) +
                          entry.item.deletedAt.toString(QStringLiteral(" HH:mm:ss"));
        // The time part of each prefix gives the time shown, so entries list newest first; a
        // book's place is the books folder, and a chapter or volume with no record has its place
        // shown as （不详）.
        QCOMPARE(listed,
                 QStringList({"书旧书书籍 03:04:07", "卷旧卷（不详） 03:04:06", "章第5章（不详） 03:04:05"}));

        RecycleRestore restore(c.folder, c.prompter);
        // The hint stands for the catalog's current selection; without one, a volume is offered to
        // the first book, 书.
        const RecycleRestore::Hint selection{QStringLiteral("书2"), QStringLiteral("卷2")};
        const QStringList disk = c.disk();
        // No answer queued, so the question is declined and nothing on disk changes.
        QVERIFY(!restore.restore(deleted.at(2), deleted, selection).restored); // no answer: cancelled
        QCOMPARE(c.disk(), disk);
        QVERIFY(c.prompter.messageTexts().last().contains(QStringLiteral("恢复到“书2 › 卷2”吗")));
        c.prompter.queueAnswer(Answer::Yes);
        QVERIFY(restore.restore(deleted.at(2), deleted, selection).restored);
        QCOMPARE(textOf(c.folder.chapterPath("书2", "卷2", "第5章")), QByteArray("旧的"));

        c.prompter.queueAnswer(Answer::Yes);
        QVERIFY(restore.restore(deleted.at(1), deleted).restored);
        QVERIFY(c.prompter.messageTexts().last().contains(QStringLiteral("恢复到“书”吗")));
        // A book goes straight into the books folder, so no question is asked and none is queued.
        QVERIFY(restore.restore(deleted.at(0), deleted).restored); // a book: no question
        QCOMPARE(c.entries(),
                 QStringList({"书/", "书/卷/", "书/卷/第1章.ewd", "书/旧卷/", "书/旧卷/第1章.ewd", "书2/",
                              "书2/卷2/", "书2/卷2/第5章.ewd", "旧书/", "旧书/卷/", "旧书/卷/第1章.ewd"}));
    }

    // What the desktop's trash holds from the books folder is listed with
    // the rest and comes back the same way; its other entries are not ours.
    void desktopTrashEntriesFromTheBooksFolder() {
        const TrashMachine machine;
        Catalog c(m_counters, {"书/卷/第1章.ewd"});
        const QString trash = machine.trash();
        // Writes a trash record with the path percent-encoded except "/", in the form the desktop
        // trash uses.
        const auto record = [&](const QString& name, const QString& path) {
            QFile info(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
            QVERIFY(info.open(QIODevice::WriteOnly));
            info.write("[Trash Info]\nPath=" + QUrl::toPercentEncoding(path, "/") +
                       "\nDeletionDate=2024-05-06T07:08:09\n");
        };
        const QString volume = QFileInfo(c.folder.volumePath("书", "卷")).absoluteFilePath();
        // Three cases besides the books folder's own: a file from elsewhere, a file with no
        // record, and a record whose file is gone; none of them is expected in the listing.
        QVERIFY(makeTree(trash, {"files/第3章.ewd-0001", "files/别处.txt", "files/无记录.ewd"}, "第三章"));
        record(QStringLiteral("第3章.ewd-0001"), volume + QStringLiteral("/第3章.ewd"));
        record(QStringLiteral("别处.txt"), QStringLiteral("/home/别人/别处.txt"));
        record(QStringLiteral("已清空.ewd"), volume + QStringLiteral("/第9章.ewd"));

        const QList<DeletedEntry> deleted = DeletedEntries::list(c.folder);
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(deleted.first().name, QStringLiteral("第3章"));
        QCOMPARE(DeletedEntries::placeText(deleted.first()), QStringLiteral("书 › 卷"));
        QVERIFY(deleted.first().item.inSystemTrash);
        QCOMPARE(deleted.first().item.deletedAt, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        // The restore takes 第3章 back into its volume and removes only its own record; the record
        // for the file from elsewhere stays.
        QVERIFY(RecycleRestore(c.folder, c.prompter).restore(deleted.first(), deleted).restored);
        QCOMPARE(textOf(c.folder.chapterPath("书", "卷", "第3章")), QByteArray("第三章"));
        QCOMPARE(c.reloaded(), QStringList({"书", " 卷", "  第1章", "  第3章"}));
        QVERIFY(!QFileInfo::exists(trash + QStringLiteral("/info/第3章.ewd-0001.trashinfo")));
        QVERIFY(QFileInfo::exists(trash + QStringLiteral("/info/别处.txt.trashinfo")));
    }

    // Deleting 第1章 twice keeps both, each with its own record, in either
    // trash; deleting one for good asks first, and the default answer keeps it.
    void twoDeletionsOfOneNameAreBothKept_data() {
        // One row per machine kind, so the same two deletions are checked in each trash.
        QTest::addColumn<int>("machine");
        QTest::newRow("desktop trash") << int(TrashMachine::Desktop);
        QTest::newRow("no desktop trash") << int(TrashMachine::NoTrashYet);
        QTest::newRow("chroot") << int(TrashMachine::Chroot);
    }
    void twoDeletionsOfOneNameAreBothKept() {
        QFETCH(int, machine);
        const TrashMachine trash{TrashMachine::Kind(machine)};
        Catalog c(m_counters, {"书/卷/第1章.ewd"});
        c.select("第1章");
        c.prompter.queueAnswer(Answer::Yes);
        QVERIFY(c.commands.remove());
        // A second 第1章 with other text, reloaded so the tree can select it.
        QVERIFY(makeTree(c.folder.root(), {"书/卷/第1章.ewd"}, "第二份"));
        c.model.load(c.folder.list());
        c.select("第1章");
        c.prompter.queueAnswer(Answer::Yes);
        QVERIFY(c.commands.remove());
        QList<DeletedEntry> deleted = DeletedEntries::list(c.folder);
        QCOMPARE(deleted.size(), 2);
        QSet<QByteArray> texts;
        for (const DeletedEntry& entry : deleted) {
            QCOMPARE(entry.name, QStringLiteral("第1章"));
            QCOMPARE(DeletedEntries::placeText(entry), QStringLiteral("书 › 卷"));
            // Each entry's placedAt is the file kept in the trash, so two different texts prove
            // both deletions were kept apart.
            texts << textOf(entry.item.placedAt);
        }
        QCOMPARE(texts, QSet<QByteArray>({"正文", "第二份"}));

        RecycleRestore restore(c.folder, c.prompter);
        c.prompter.clear();
        // No answer is queued, so the default No keeps the entry and both stay listed.
        QVERIFY(!restore.discard(deleted.first()));
        const MessageRequest asked = c.prompter.shown().last().message;
        QCOMPARE(asked.defaultButton, std::optional<Answer>(Answer::No));
        QVERIFY(asked.text.contains(QStringLiteral("永久删除")));
        QCOMPARE(DeletedEntries::list(c.folder).size(), 2);
        c.prompter.queueAnswer(Answer::Yes);
        // Discarding for good removes both the kept file and its record.
        QVERIFY(restore.discard(deleted.first()));
        QVERIFY(!QFileInfo::exists(deleted.first().item.placedAt));
        QVERIFY(!QFileInfo::exists(deleted.first().item.recordPath));
        deleted = DeletedEntries::list(c.folder);
        QCOMPARE(deleted.size(), 1);
        QVERIFY(restore.restore(deleted.first(), deleted).restored);
        // Which of the two was discarded depends on the listing's order, so only membership in the
        // two texts is checked.
        QVERIFY(texts.contains(textOf(c.folder.chapterPath("书", "卷", "第1章"))));
    }
};

// Expands to a main() that runs every private slot of TestCatalogCommands, data rows included.
QTEST_MAIN(TestCatalogCommands)
#include "test_catalog_commands.moc"
