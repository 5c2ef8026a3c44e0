#include "book_fixture.h"
#include "catalog/books_folder.h"
#include "catalog/catalog_commands.h"
#include "catalog/catalog_controller.h"
#include "catalog/catalog_model.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "catalog/folder_order.h"
#include "catalog_outline.h"
#include "chapter/word_counter.h"
#include "notes/outline/chapter_word_counts.h"
#include "notes/outline/outline_file.h"
#include "notes/outline/outline_view.h"
#include "notes/outline/outline_view_model.h"
#include "platform/scripted_prompter.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace yz::notes;
using yz::catalog::FolderOrder;
using Status = OutlineFile::Status;

namespace {

// A book of two volumes, chapters written by the editor's own format, and the
// outline view's model of it.
struct Book : BookFixture {
    OutlineViewModel model{dir.books()};
    Book() {
        chapter(QStringLiteral("书"), QStringLiteral("卷一"), QStringLiteral("第1章"),
                QStringLiteral("天地玄黄"));
        chapter(QStringLiteral("书"), QStringLiteral("卷一"), QStringLiteral("第2章"),
                QStringLiteral("宇宙洪荒abc"));
        chapter(QStringLiteral("书"), QStringLiteral("卷一"), QStringLiteral("第3章"), QString());
        chapter(QStringLiteral("书"), QStringLiteral("卷二"), QStringLiteral("第4章"),
                QStringLiteral("日月"));
        OutlineFile outlines;
        outlines.setOwnOutline(QStringLiteral("第一卷\n起"));
        outlines.setEntry(QStringLiteral("第2章"), {QStringLiteral("\n  遇师姐  \n后来"), Status::Done});
        outlines.write(volume("卷一"));
        model.setBook(QStringLiteral("书"));
    }
    QString volume(const char* name) const {
        return dir.books() + QStringLiteral("/书/") + QString::fromUtf8(name);
    }
    // Names as the model shows them, one line per row, chapters indented.
    QStringList shown() const {
        QStringList lines;
        for (int v = 0; v < model.rowCount(); ++v) {
            const QModelIndex volume = model.index(v, 0);
            lines << volume.data().toString();
            for (int c = 0; c < model.rowCount(volume); ++c)
                lines << QStringLiteral(" ") + model.index(c, 0, volume).data().toString();
        }
        return lines;
    }
    QModelIndex chapterAt(int volume, int row, int column = 0) const {
        return model.index(row, column, model.index(volume, 0));
    }
    // The catalog as it reads the books folder at start.
    QStringList catalogTree() const { return outline(yz::catalog::BooksFolder(dir.books()).list()); }
};

} // namespace

class TestOutlineView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheBookInTheCatalogsOrder() {
        Book b;
        QCOMPARE(b.shown(), QStringList({"卷一", " 第1章", " 第2章", " 第3章", "卷二", " 第4章"}));
        QCOMPARE(b.chapterAt(0, 1, OutlineViewModel::OutlineColumn).data().toString(),
                 QStringLiteral("遇师姐"));
        QCOMPARE(b.chapterAt(0, 1, OutlineViewModel::StatusColumn).data().toString(), QStringLiteral("完成"));
        QCOMPARE(b.chapterAt(0, 0, OutlineViewModel::StatusColumn).data().toString(), QStringLiteral("草稿"));
        QCOMPARE(b.model.index(0, OutlineViewModel::OutlineColumn).data().toString(),
                 QStringLiteral("第一卷"));
        // The hidden outline and order files are no chapters.
        QCOMPARE(b.catalogTree(),
                 QStringList({"书", " 卷一", "  第1章", "  第2章", "  第3章", " 卷二", "  第4章"}));
    }

    // A drag within a volume writes the catalog's own order file: the tree
    // the catalog loads shows the new order, and an order the catalog makes
    // ("下移") shows in the view.
    void reorderGoesThroughTheCatalogsOrder() {
        Book b;
        QSignalSpy changed(&b.model, &OutlineViewModel::orderChanged);
        const QModelIndex third = b.chapterAt(0, 2);
        std::unique_ptr<QMimeData> drag(b.model.mimeData({third}));
        // Dropped before the first chapter; the view itself removes nothing.
        QVERIFY(!b.model.dropMimeData(drag.get(), Qt::MoveAction, 0, 0, b.model.index(0, 0)));
        QCOMPARE(FolderOrder::read(b.volume("卷一")), QStringList({"第3章", "第1章", "第2章"}));
        QCOMPARE(b.shown(), QStringList({"卷一", " 第3章", " 第1章", " 第2章", "卷二", " 第4章"}));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(b.catalogTree(),
                 QStringList({"书", " 卷一", "  第3章", "  第1章", "  第2章", " 卷二", "  第4章"}));
        // Moved down past its neighbour, onto the last one, to the end.
        QVERIFY(b.model.moveChapter(0, 0, 0, 2));
        QCOMPARE(FolderOrder::read(b.volume("卷一")), QStringList({"第1章", "第3章", "第2章"}));
        QVERIFY(b.model.moveChapter(0, 0, 0, 3));
        QCOMPARE(FolderOrder::read(b.volume("卷一")), QStringList({"第3章", "第2章", "第1章"}));

        // The catalog moves 第1章 up: the view reads the same order.
        yz::ScriptedPrompter prompter;
        QWidget mainWindow;
        yz::catalog::CatalogController catalog(
            b.dir, &prompter, [] { return 621; }, &mainWindow);
        yz::catalog::CatalogModel& tree = catalog.catalogWindow()->model();
        QCOMPARE(outline(tree),
                 QStringList({"书", " 卷一", "  第3章", "  第2章", "  第1章", " 卷二", "  第4章"}));
        tree.setCurrentItem(
            tree.childNamed(tree.childNamed(0, QStringLiteral("卷一")), QStringLiteral("第1章")));
        catalog.catalogWindow()->commands().move(-1);
        b.model.reload();
        QCOMPARE(b.shown(), QStringList({"卷一", " 第3章", " 第1章", " 第2章", "卷二", " 第4章"}));
        // Dropped where it was: nothing is written.
        QVERIFY(b.model.moveChapter(0, 1, 0, 2));
        QCOMPARE(changed.count(), 3);
    }

    // Into another volume: the file, its outline entry and its status go
    // along, and both volumes' orders are written.
    void dragIntoAnotherVolume() {
        Book b;
        QSignalSpy moved(&b.model, &OutlineViewModel::chapterMoved);
        std::unique_ptr<QMimeData> drag(b.model.mimeData({b.chapterAt(0, 1)}));
        // Dropped onto 第4章: it takes that chapter's place.
        QVERIFY(!b.model.dropMimeData(drag.get(), Qt::MoveAction, -1, 0, b.chapterAt(1, 0)));
        QCOMPARE(b.shown(), QStringList({"卷一", " 第1章", " 第3章", "卷二", " 第2章", " 第4章"}));
        QVERIFY(QFile::exists(b.volume("卷二") + QStringLiteral("/第2章.ewd")));
        QVERIFY(!QFile::exists(b.volume("卷一") + QStringLiteral("/第2章.ewd")));
        QCOMPARE(OutlineFile::read(b.volume("卷二")).entry(QStringLiteral("第2章")).status, Status::Done);
        QVERIFY(OutlineFile::read(b.volume("卷一")).entry(QStringLiteral("第2章")).isEmpty());
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first().at(1).toString(), b.volume("卷二") + QStringLiteral("/第2章.ewd"));
        QCOMPARE(b.catalogTree(),
                 QStringList({"书", " 卷一", "  第1章", "  第3章", " 卷二", "  第2章", "  第4章"}));

        // A name the other volume has already: nothing moves.
        b.chapter(QStringLiteral("书"), QStringLiteral("卷一"), QStringLiteral("第4章"),
                  QStringLiteral("同名"));
        b.model.reload();
        QString error;
        QVERIFY(!b.model.moveChapter(0, 2, 1, 0, &error));
        QCOMPARE(error, QStringLiteral("“卷二”里已有“第4章”，没有移过去。"));
        QCOMPARE(BookFixture::bytesOf(b.volume("卷二") + QStringLiteral("/第4章.ewd")).isEmpty(), false);
        QCOMPARE(moved.count(), 1);
    }

    // The status is chosen in the view and kept beside the outline; a
    // volume whose outline file cannot be read offers no status to change.
    void statusIsKept() {
        Book b;
        const QModelIndex status = b.chapterAt(0, 1, OutlineViewModel::StatusColumn);
        QVERIFY(b.model.flags(status).testFlag(Qt::ItemIsEditable));
        QVERIFY(!b.model.setData(status, QStringLiteral("半成品")));
        QVERIFY(b.model.setData(status, QStringLiteral("已发布")));
        QCOMPARE(OutlineFile::read(b.volume("卷一")).entry(QStringLiteral("第2章")),
                 (OutlineFile::Entry{QStringLiteral("\n  遇师姐  \n后来"), Status::Published}));
        b.model.reload();
        QCOMPARE(b.chapterAt(0, 1, OutlineViewModel::StatusColumn).data().toString(),
                 QStringLiteral("已发布"));

        QVERIFY(
            yz::AtomicFile::write(b.volume("卷二") + QLatin1Char('/') + OutlineFile::fileName(), "garbage"));
        b.model.reload();
        const QModelIndex locked = b.chapterAt(1, 0, OutlineViewModel::StatusColumn);
        QVERIFY(!b.model.flags(locked).testFlag(Qt::ItemIsEditable));
        QCOMPARE(b.chapterAt(1, 0, OutlineViewModel::OutlineColumn).data().toString(),
                 QStringLiteral("（大纲文件无法读取）"));
    }

    // Closed chapters are counted as the status bar counts them, off the
    // GUI thread; a protected one is shown as not countable.
    void wordCounts() {
        Book b;
        const QString locked =
            b.chapter(QStringLiteral("书"), QStringLiteral("卷二"), QStringLiteral("第5章"),
                      QStringLiteral("密"), false, QStringLiteral("pw"));
        b.model.reload();
        ChapterWordCounts counts;
        QObject::connect(&counts, &ChapterWordCounts::counted, &b.model, [&](const QString& path, qint64 n) {
            b.model.setWordCount(path, n < 0 ? OutlineViewModel::kUncountable : n);
        });
        QCOMPARE(b.chapterAt(0, 0, OutlineViewModel::CountColumn).data().toString(), QStringLiteral("…"));
        counts.count(b.model.chapterPaths());
        QTRY_COMPARE(b.chapterAt(1, 1, OutlineViewModel::CountColumn).data().toString(), QStringLiteral("—"));
        QCOMPARE(b.chapterAt(0, 0, OutlineViewModel::CountColumn).data().toString(), QStringLiteral("4"));
        QCOMPARE(b.chapterAt(0, 1, OutlineViewModel::CountColumn).data().toString(),
                 QString::number(yz::chapter::WordCounter::count(u"宇宙洪荒abc")));
        QCOMPARE(b.chapterAt(0, 2, OutlineViewModel::CountColumn).data().toString(), QStringLiteral("0"));
        QCOMPARE(b.model.index(0, OutlineViewModel::CountColumn).data().toString(),
                 QString::number(4 + yz::chapter::WordCounter::count(u"宇宙洪荒abc")));
        QVERIFY(ChapterWordCounts::countFile(locked) < 0);
    }

    // The window follows the books folder: an order the catalog writes shows
    // without asking, and a double click asks for the chapter to open.
    void windowFollowsTheCatalog() {
        Book b;
        OutlineView view(b.dir.books());
        view.showBook(QStringLiteral("书"));
        view.show();
        QVERIFY(FolderOrder::write(b.volume("卷一"), {"第2章", "第1章", "第3章"}));
        QTRY_COMPARE(view.model()->index(0, 0, view.model()->index(0, 0)).data().toString(),
                     QStringLiteral("第2章"));
        QSignalSpy open(&view, &OutlineView::chapterOpenRequested);
        const QModelIndex first = view.model()->index(0, 0, view.model()->index(0, 0));
        Q_EMIT view.tree()->doubleClicked(first);
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.first().first().toString(), b.chapterPath("书", "卷一", "第2章"));
    }
};

QTEST_MAIN(TestOutlineView)
#include "test_outline_view.moc"
