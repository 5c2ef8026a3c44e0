/*
 * Tests how CatalogModel lays a book, volume and chapter tree out as flat pre-order indices:
 * looking up text, parent, depth and image by index, adding and deleting items that shift later
 * indices, tracking the current item and its change signal, expansion rules, and a snapshot and
 * rebuild round trip. Each test loads its own model from the same sample listing.
 */
#include "catalog/books_listing.h"
#include "catalog/catalog_model.h"
#include "catalog_outline.h"

#include <QSignalSpy>
#include <QTest>

using namespace yz::catalog;

namespace {

// 甲 { 卷一 { 第1章, 第2章 }, 卷二 {} }, 乙 {}
BooksListing sample() {
    // In pre-order the sample gives 0 甲, 1 卷一, 2 第1章, 3 第2章, 4 卷二, 5 乙.
    BooksListing listing;
    listing.books = {{QStringLiteral("甲"),
                      {{QStringLiteral("卷一"), {QStringLiteral("第1章"), QStringLiteral("第2章")}},
                       {QStringLiteral("卷二"), {}}}},
                     {QStringLiteral("乙"), {}}};
    return listing;
}

} // namespace

class TestCatalogModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Children of collapsed items count: nothing is expanded after a load.
    void notionsOfItemIndex_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("parent");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("image");
        // Books sit at depth 1 with parent -1 and image 0; volumes use image 1 and chapters image
        // 2.
        QTest::newRow("first book") << 0 << "甲" << -1 << 1 << 0;
        QTest::newRow("volume") << 1 << "卷一" << 0 << 2 << 1;
        QTest::newRow("chapter of a collapsed book") << 3 << "第2章" << 1 << 3 << 2;
        QTest::newRow("empty volume") << 4 << "卷二" << 0 << 2 << 1;
        QTest::newRow("last book") << 5 << "乙" << -1 << 1 << 0;
        // An index outside 0..5 gives empty text, parent -1, depth 0 and image -1.
        QTest::newRow("past the end") << 6 << "" << -1 << 0 << -1;
        QTest::newRow("negative") << -1 << "" << -1 << 0 << -1;
    }

    void notionsOfItemIndex() {
        QFETCH(int, index);
        CatalogModel model;
        model.load(sample());
        QCOMPARE(model.itemCount(), 6);
        QTEST(model.itemText(index), "text");
        QTEST(model.parentIndex(index), "parent");
        QTEST(model.depth(index), "depth");
        QTEST(model.image(index), "image");
        QVERIFY(!model.isExpanded(index));
        QVERIFY(!model.isBold(index));
    }

    void addAndDeleteKeepIndicesInPreOrder() {
        CatalogModel model;
        model.load(sample());
        // The new chapter is the last child of 卷一, so everything after it shifts by one.
        QCOMPARE(model.addItem(1, QStringLiteral("第3章"), CatalogModel::ChapterImage), 4);
        // A parent of -1 appends a top-level book; after the first add there are seven items, so
        // it lands at 7.
        QCOMPARE(model.addItem(-1, QStringLiteral("丙"), CatalogModel::BookImage), 7);
        // A parent index past the end adds nothing and returns -1, as the outline below shows.
        QCOMPARE(model.addItem(9, QStringLiteral("无处"), 2), -1);
        QCOMPARE(outline(model),
                 QStringList({"甲", " 卷一", "  第1章", "  第2章", "  第3章", " 卷二", "乙", "丙"}));

        model.setCurrentItem(3);
        QSignalSpy changed(&model, &CatalogModel::currentItemChanged);
        // Deleting a volume takes its chapters with it, so a selection inside that branch is
        // cleared and the change is signalled once, with -1.
        model.deleteItem(1); // the volume with the selected chapter
        QCOMPARE(outline(model), QStringList({"甲", " 卷二", "乙", "丙"}));
        QCOMPARE(model.currentItem(), -1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), -1);
    }

    void currentItemFollowsItsItem() {
        CatalogModel model;
        model.load(sample());
        QSignalSpy changed(&model, &CatalogModel::currentItemChanged);
        model.setCurrentItem(5);
        model.setCurrentItem(5); // no change, no event
        model.addItem(0, QStringLiteral("卷三"), 1);
        QCOMPARE(model.currentItem(), 6); // 乙 moved down by the new volume
        // An index past the end clears the selection; the spy sees two signals in all.
        model.setCurrentItem(42);
        QCOMPARE(model.currentItem(), -1);
        QCOMPARE(changed.size(), 2);
    }

    void expandedNeedsChildren() {
        CatalogModel model;
        model.load(sample());
        // Expanding an item without children leaves it collapsed.
        model.expand(4); // 卷二 has no chapters
        model.expand(0);
        QVERIFY(!model.isExpanded(4));
        QVERIFY(model.isExpanded(0));
        // Adding the first child to an item that was asked to expand makes it expanded.
        model.addItem(4, QStringLiteral("第9章"), 2);
        QVERIFY(model.isExpanded(4));
        model.collapse(0);
        QVERIFY(!model.isExpanded(0));
    }

    void rebuildFromSnapshotGivesTheSameTree() {
        CatalogModel model;
        model.load(sample());
        // Each record gives the text, the parent's index, a level counted from 0, and two flags
        // that outline marks with + and * in that order.
        model.rebuild({{"甲", -1, 0, true, false},
                       {"卷一", 0, 1, false, true},
                       {"第1章", 1, 2, false, false},
                       {"乙", -1, 0, false, false}});
        QCOMPARE(outline(model, true), QStringList({"甲+", " 卷一*", "  第1章", "乙"}));
        const QList<CatalogModel::Record> records = model.snapshot();
        CatalogModel copy;
        copy.rebuild(records);
        QCOMPARE(copy.snapshot(), records);
        // childNamed looks only among the direct children of the given parent, with -1 meaning the
        // top level.
        QCOMPARE(copy.childNamed(0, QStringLiteral("卷一")), 1);
        QCOMPARE(copy.childNamed(-1, QStringLiteral("乙")), 3);
        QCOMPARE(copy.childNamed(-1, QStringLiteral("卷一")), -1);
    }
};

QTEST_MAIN(TestCatalogModel)
#include "test_catalog_model.moc"
