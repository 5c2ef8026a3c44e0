/*
 * Checks how names are found in text and how the counts follow edits. NameMatcher::find is tested
 * on its own over a table of cases. LiveNames is compared with a fresh full pass after hundreds of
 * random edits. NameMarks must leave the saved file and the undo history untouched, and must map a
 * point back to the right name. AppearanceTable gets background counts from AppearanceScanner for
 * closed chapters and live counts from LiveNames for the open one.
 */
#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/page/page_view.h"
#include "notes/cards/appearance_scanner.h"
#include "notes/cards/appearance_table.h"
#include "notes/cards/live_names.h"
#include "notes/cards/name_marks.h"
#include "notes/cards/name_matcher.h"
#include "platform/scripted_prompter.h"
#include "publish/book_fixture.h"

#include <QGraphicsTextItem>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace yz::notes;
using Match = NameMatcher::Match;

// Registers the list type with the metatype system so it can be a QTest data column and be fetched
// by QTEST.
Q_DECLARE_METATYPE(QList<yz::notes::NameMatcher::Match>)

namespace yz::notes {
// Printed so a failing comparison shows where the names were found.
char* toString(const NameMatcher::Match& m) {
    // QCOMPARE prints each element of a Match list through this overload, which it finds in the
    // type's namespace; {5, 2, 0} prints as 5+2→0.
    return QTest::toString(QStringLiteral("%1+%2→%3").arg(m.position).arg(m.length).arg(m.owner));
}
} // namespace yz::notes

namespace {

// Each name's owner is its index in names, so owner k in an expected match means names[k].
std::shared_ptr<const NameMatcher> matcherOf(const QStringList& names) {
    QList<NameMatcher::Name> list;
    for (int k = 0; k < names.size(); ++k)
        list.append({names.at(k), k});
    return std::make_shared<const NameMatcher>(list);
}

} // namespace

class TestNameMatching : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsLeftmostLongest_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Match>>("expected");
        // 张三丰 at 0 is taken whole (length 3, owner 1) rather than its prefix 张三; scanning resumes
        // at 3, and the lone 张三 at 5 gives owner 0.
        QTest::newRow("longer name wins")
            << QStringList{"张三", "张三丰"} << "张三丰见了张三" << QList<Match>{{0, 3, 1}, {5, 2, 0}};
        // 李四 starts first and is taken; 四海 would begin inside it at 1, so it is dropped rather
        // than overlapping.
        QTest::newRow("leftmost of overlapping")
            << QStringList{"李四", "四海"} << "李四海" << QList<Match>{{0, 2, 0}};
        // 甲乙 covers 0–1, so 乙丙丁 starting at 1 is skipped; the shorter 丙丁 starting at 2, after the
        // kept match, is still found.
        QTest::newRow("short name inside a skipped long one")
            << QStringList{"甲乙", "乙丙丁", "丙丁"} << "甲乙丙丁" << QList<Match>{{0, 2, 0}, {2, 2, 2}};
        // Two names may point at one card; inside 王小明 at 3 the longer form wins, so 小明 at 4 is not
        // counted again.
        QTest::newRow("alias of the same card")
            << QStringList{"王小明", "小明"} << "小明和王小明" << QList<Match>{{0, 2, 1}, {3, 3, 0}};
        // The partial 东方 fails at the second 方, which must then still be able to begin 方不 at 2.
        QTest::newRow("fail link into a name")
            << QStringList{"东方不败", "方不"} << "东方方不败" << QList<Match>{{2, 2, 1}};
        // Matches may touch end to end; the trailing lone 阿 is no name.
        QTest::newRow("repeated back to back")
            << QStringList{"阿朱"} << "阿朱阿朱阿" << QList<Match>{{0, 2, 0}, {2, 2, 0}};
        // Positions and lengths are in UTF-16 units: 𠀋 is a surrogate pair, so 𠀋儿 starts at 1 with
        // length 3.
        QTest::newRow("outside the BMP") << QStringList{"𠀋儿"} << "见𠀋儿" << QList<Match>{{1, 3, 0}};
        QTest::newRow("no names") << QStringList{} << "张三" << QList<Match>{};
    }
    void findsLeftmostLongest() {
        QFETCH(QStringList, names);
        QFETCH(QString, text);
        QTEST(matcherOf(names)->find(text), "expected");
    }

    // The per-paragraph bookkeeping must always agree with a fresh pass over
    // the whole text, whatever the edits (paragraphs split, joined, pasted).
    void incrementalMatchesAgreeWithAFullPass() {
        const QStringList names{"张三", "张三丰", "李四", "峨眉派"};
        auto matcher = matcherOf(names);
        QTextDocument document;
        document.setPlainText("张三丰上了峨眉派。\n李四在山下等张三。\n\n没有人。");
        LiveNames live;
        live.setDocument(&document);
        live.setMatcher(matcher, int(names.size()));
        // The empty piece only deletes a selection; "\n" and "派\n张三" split paragraphs and can
        // complete or break a name across the cut.
        const QStringList pieces{"张", "三", "丰", "李四", "\n", "峨眉", "派\n张三", "。", ""};
        // A fixed seed keeps every run's edit sequence the same, so a failure can be reproduced.
        QRandomGenerator seeded(20240601);
        auto* random = &seeded;
        for (int round = 0; round < 400; ++round) {
            QTextCursor cursor(&document);
            // characterCount includes the final paragraph separator, which a cursor cannot pass.
            const int length = document.characterCount() - 1;
            cursor.setPosition(int(random->bounded(length + 1)));
            // One round in three extends the cursor up to five characters, clamped to the end, so
            // the insert replaces a selection.
            if (random->bounded(3) == 0)
                cursor.setPosition(qMin(length, cursor.position() + int(random->bounded(6))),
                                   QTextCursor::KeepAnchor);
            cursor.insertText(pieces.at(int(random->bounded(pieces.size()))));
            // Separators become '\n' so that positions in the live matches and the full pass count
            // each paragraph break as one character.
            const QString text = document.toPlainText().replace(QChar::ParagraphSeparator, '\n');
            QCOMPARE(live.all(), matcher->find(text));
            std::vector<int> counts(size_t(names.size()), 0);
            for (const Match& m : matcher->find(text))
                ++counts[size_t(m.owner)];
            QCOMPARE(live.counts(), counts);
        }
    }

    void marksNeverEnterTheDocument() {
        QTemporaryDir tmp;
        yz::ScriptedPrompter prompter;
        yz::editor::DocumentEditor editor(&prompter);
        QTextDocument* text = editor.document().current();
        QTextCursor(text).insertText("张三走进峨眉派的山门。\n李四跟在张三后面。");
        const QString bare = tmp.filePath("bare.ewd");
        // Written before any LiveNames or marks exist, as the byte-for-byte reference for the
        // later save.
        QVERIFY(editor.writeCopy(bare));
        const bool undo = text->isUndoAvailable();
        const int undoSteps = text->availableUndoSteps();

        LiveNames live;
        live.setMatcher(matcherOf({"张三", "李四", "峨眉派"}), 3);
        live.setDocument(text);
        auto* marks = new NameMarks(editor.pageView()->textItem(), &live);
        // 张三 twice, 峨眉派 once and 李四 once make four matches, and one box each over all blocks.
        QCOMPARE(live.all().size(), 4);
        QCOMPARE(marks->boxes(0, text->blockCount() - 1).size(), 4);

        const QString marked = tmp.filePath("marked.ewd");
        QVERIFY(editor.saveToPath(marked));
        // The marked save must equal the bare copy and add no undo step nor modification flag.
        QCOMPARE(BookFixture::bytesOf(marked), BookFixture::bytesOf(bare));
        QCOMPARE(text->isUndoAvailable(), undo);
        QCOMPARE(text->availableUndoSteps(), undoSteps);
        QVERIFY(!editor.isModified());

        yz::editor::DocumentEditor reopened(&prompter);
        QVERIFY(reopened.openDocument(marked, {}, false, false));
        QCOMPARE(reopened.document().current()->toPlainText(), text->toPlainText());
        // Deleted here, before live goes out of scope, so the marks never outlive the LiveNames
        // they read.
        delete marks;
    }

    void markUnderThePointerNamesItsCard() {
        yz::ScriptedPrompter prompter;
        yz::editor::DocumentEditor editor(&prompter);
        // A real size gives the page a layout, so boxes have positions.
        editor.resize(800, 600);
        QTextDocument* text = editor.document().current();
        QTextCursor(text).insertText("开头的几个字然后是张三");
        LiveNames live;
        live.setMatcher(matcherOf({"张三"}), 1);
        live.setDocument(text);
        NameMarks marks(editor.pageView()->textItem(), &live);
        const QList<QRectF> boxes = marks.boxes(0, 0);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(marks.ownerAt(boxes.first().center()), 0);
        // Two box widths to the left lands on the leading text, where no name is, so ownerAt gives
        // -1.
        QCOMPARE(marks.ownerAt(boxes.first().center() - QPointF(boxes.first().width() * 2, 0)), -1);
    }

    // Closed chapters counted in the background, the open one from the
    // live page; the lists follow typing and deleting a name.
    void appearancesFollowEdits() {
        BookFixture f;
        const QStringList names{"张三", "李四", "王五"};
        auto matcher = matcherOf(names);
        const QString c1 = f.chapter("书", "卷一", "第1章", "张三来了。李四也来了。张三笑了。");
        const QString c2 = f.chapter("书", "卷一", "第2章", "无人出场。");
        const QString c3 = f.chapter("书", "卷二", "第3章", "李四独自下山。");
        // A chapter with a password; the scanner is expected to leave it uncounted.
        const QString locked = f.chapter("书", "卷二", "第4章", "张三", false, "密码");
        AppearanceTable table;
        table.setChapters(
            {{c1, "卷一", "第1章"}, {c2, "卷一", "第2章"}, {c3, "卷二", "第3章"}, {locked, "卷二", "第4章"}},
            int(names.size()));
        AppearanceScanner scanner;
        connect(&scanner, &AppearanceScanner::counted, &scanner,
                [&table](const QString& path, const std::vector<int>& c) { table.setCounts(path, c); });
        QSignalSpy finished(&scanner, &AppearanceScanner::finished);
        QSignalSpy progress(&scanner, &AppearanceScanner::progress);
        scanner.start({c1, c3, locked}, matcher, int(names.size()), 1);
        // finished may already have been emitted before wait starts, hence the size check.
        QVERIFY(finished.wait(10000) || finished.size() == 1);
        // The first argument is the number of chapters left uncounted: only the locked one.
        QCOMPARE(finished.first().first().toInt(), 1); // the protected chapter
        // The last progress report is 3 of 3, the locked chapter included.
        QCOMPARE(progress.last(), QVariantList({3, 3}));

        // The open chapter (第2章) from its live page.
        QTextDocument page;
        page.setPlainText("无人出场。");
        LiveNames live;
        live.setMatcher(matcher, int(names.size()));
        live.setDocument(&page);
        connect(&live, &LiveNames::countsChanged, &live, [&] { table.setCounts(c2, live.counts()); });
        // Seeds the table once; the connection above only fires on later changes.
        table.setCounts(c2, live.counts());

        // Turns a name's appearances into (chapter index in setChapters, count) pairs.
        const auto chaptersOf = [&table](int owner) {
            QList<QPair<int, int>> list;
            for (const AppearanceTable::Appearance& a : table.of(owner))
                list.append({a.chapter, a.count});
            return list;
        };
        // c1 holds 张三 twice and 李四 once, c3 李四 once; the empty c2 adds no row, and 王五 appears
        // nowhere.
        QCOMPARE(chaptersOf(0), (QList<QPair<int, int>>{{0, 2}}));
        QCOMPARE(chaptersOf(1), (QList<QPair<int, int>>{{0, 1}, {2, 1}}));
        QVERIFY(chaptersOf(2).isEmpty());

        QTextCursor cursor(&page);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText("王五和张");
        // A lone 张 is no name yet, so 张三 still has one chapter while 王五 already counts in c2.
        QVERIFY(chaptersOf(0).size() == 1);
        cursor.insertText("三");
        QCOMPARE(chaptersOf(0), (QList<QPair<int, int>>{{0, 2}, {1, 1}}));
        QCOMPARE(chaptersOf(2), (QList<QPair<int, int>>{{1, 1}}));
        // 2 in c1 plus 1 in c2.
        QCOMPARE(table.total(0), 3);
        QCOMPARE(table.in(c2).size(), 2);
        // In c1 张三 (2) outranks 李四 (1).
        QCOMPARE(table.in(c1).first().owner, 0); // most often first

        // Deleting 三 drops 张三 from c2, leaving only 王五 there.
        cursor.deletePreviousChar(); // 张三 -> 张
        QCOMPARE(chaptersOf(0), (QList<QPair<int, int>>{{0, 2}}));
        QCOMPARE(table.in(c2).size(), 1);

        // The file unchanged since: counted again without reading.
        QSignalSpy again(&scanner, &AppearanceScanner::counted);
        scanner.start({c1}, matcher, int(names.size()), 1);
        // The count arrives before start returns and nothing is left running.
        QCOMPARE(again.size(), 1);
        QVERIFY(!scanner.isRunning());
    }
};

QTEST_MAIN(TestNameMatching)
#include "test_name_matching.moc"
