#include "catalog/catalog_controller.h"
#include "catalog/catalog_model.h"
#include "catalog/catalog_pictures.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "catalog/placement.h"
#include "catalog/platform/pointer_tracker.h"
#include "catalog/recycle_window.h"
#include "catalog_outline.h"
#include "fixture_tree.h"
#include "platform/data_dir.h"
#include "platform/dialog_prompter.h"
#include "platform/scripted_prompter.h"
#include "trash_machine.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

using namespace yz::catalog;

namespace {

// The program's side of the catalog: a main window, a data folder with a
// few chapters, a scripted prompter, and the controller made at start-up.
struct Program {
    QTemporaryDir tmp;
    yz::DataDir dataDir{tmp.path()};
    yz::ScriptedPrompter prompter;
    QWidget mainWindow;
    int editorWidth = 621;
    std::unique_ptr<CatalogController> catalog;
    QStringList events; // aboutToActivate / activated / renamed, in order

    Program() {
        makeTree(dataDir.books(), {"书/卷/第1章.ewd", "书/卷/第2章.ewd", "书/卷/第3章.ewd", "书2/"});
        catalog = std::make_unique<CatalogController>(
            dataDir, &prompter, [this] { return editorWidth; }, &mainWindow);
        QObject::connect(catalog.get(), &CatalogController::aboutToActivateChapter,
                         [this] { events << QStringLiteral("about"); });
        QObject::connect(catalog.get(), &CatalogController::chapterActivated, [this](const QString& path) {
            events << QStringLiteral("open ") + QDir(dataDir.books()).relativeFilePath(path);
        });
        QObject::connect(catalog.get(), &CatalogController::entryRemoved, [this](const QString& path) {
            events << QStringLiteral("removed ") + QDir(dataDir.books()).relativeFilePath(path);
        });
        QObject::connect(catalog.get(), &CatalogController::itemRenamed,
                         [this](int depth, const QString& name) {
                             events << QStringLiteral("renamed %1 %2").arg(depth).arg(name);
                         });
    }
    CatalogWindow* window() const { return catalog->catalogWindow(); }
    EdgeButtonWindow* edge() const { return catalog->edgeButton(); }
    template <typename T> T* control(const char* name) const {
        return window()->findChild<T*>(QString::fromUtf8(name));
    }
    void click(const char* button) const {
        QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton);
    }
    QStringList tree() const { return outline(window()->model()); }
    void select(const QString& text) const {
        CatalogModel& model = window()->model();
        for (int k = 0; k < model.itemCount(); ++k)
            if (model.itemText(k) == text)
                return model.setCurrentItem(k);
    }
};

int screenHeight() {
    return QGuiApplication::primaryScreen()->geometry().height();
}

} // namespace

class TestCatalogWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // A desktop's trash, as a session that has used it has one.
        static TrashMachine desktop;
    }

    void catalogWidth_data() {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("catalog");
        QTest::newRow("621") << 621 << 414;
        QTest::newRow("620") << 620 << 413; // 620 - 206.67 = 413.33
        QTest::newRow("1900") << 1900 << 1266;
        QTest::newRow("0") << 0 << 0;
    }
    void catalogWidth() {
        QFETCH(int, editor);
        QTEST(Placement::catalogWidth(editor), "catalog");
    }

    void hotZone_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<int>("left");
        struct Case {
            const char* name;
            QPoint mouse;
            int left;
        };
        const Case cases[] = {{"corner in", {0, 551}, 1},           {"far corner in", {29, 599}, 1},
                              {"left of the screen", {-5, 570}, 1}, {"on mid", {0, 550}, -20},
                              {"mid + 50", {0, 600}, -20},          {"x 30", {30, 560}, -20}};
        for (int h : {1080, 1081})
            for (const Case& c : cases)
                QTest::addRow("%d %s", h, c.name) << h << c.mouse << c.left;
    }
    void hotZone() {
        QFETCH(int, screen);
        QFETCH(QPoint, mouse);
        QTEST(Placement::edgeLeft(mouse, screen), "left");
        QCOMPARE(Placement::edgeTop(screen), 540);
    }

    void startUpPlacesBothWindows() {
        Program p;
        QVERIFY(p.edge()->isVisible());
        QCOMPARE(p.edge()->pos(), QPoint(-20, screenHeight() / 2));
        QCOMPARE(p.edge()->size(), QSize(56, 56));
        QCOMPARE(p.edge()->findChild<QTimer*>(QStringLiteral("边缘时钟"))->interval(), 100);
        QVERIFY(p.catalog->isLoaded());
        QVERIFY(!p.window()->isVisible());
        QCOMPARE(p.window()->windowTitle(), QStringLiteral("书籍、卷、章节目录"));
        QCOMPARE(p.window()->pos(), QPoint(0, 70));
        QCOMPARE(p.window()->size(), QSize(414, 607));
        QCOMPARE(p.tree(), QStringList({"书", " 卷", "  第1章", "  第2章", "  第3章", "书2"}));
        for (const char* name :
             {"树型框1", "名称编辑框", "确认修改按钮", "序号标签", "序号编辑框", "加书按钮", "加卷按钮",
              "加章按钮", "上移按钮", "下移按钮", "删除按钮", "隐藏按钮"})
            QVERIFY2(p.window()->findChild<QWidget*>(QString::fromUtf8(name)), name);
        // The cursor the status refresh reads.
        const CatalogCursor& cursor = *p.catalog;
        QCOMPARE(cursor.currentItem(), -1);
        p.select(QStringLiteral("第2章"));
        QCOMPARE(cursor.currentItem(), 3);
        QCOMPARE(cursor.depth(3), 3);
        QCOMPARE(cursor.parentIndex(3), 1);
        QCOMPARE(cursor.itemText(cursor.parentIndex(1)), QStringLiteral("书"));
    }

    void edgeSlidesOutNearTheMouse() {
        Program p;
        const int h = screenHeight();
        p.edge()->slide(QPoint(0, h / 2 + 11), h);
        QCOMPARE(p.edge()->pos(), QPoint(1, h / 2));
        p.edge()->hide();
        p.edge()->slide(QPoint(100, 100), h); // moved while hidden too
        QCOMPARE(p.edge()->pos(), QPoint(-20, h / 2));
        // Shown again, a window manager may put it in a corner; the next tick
        // brings it back to its place.
        p.edge()->move(0, 0);
        p.edge()->show();
        p.edge()->slide(QPoint(100, 100), h);
        QCOMPARE(p.edge()->pos(), QPoint(-20, h / 2));
    }

    // The edge timer reads the pointer from the last move over one of the
    // program's windows, and from the window system once it has left them.
    void pointerIsTakenFromTheLastMoveOverOurWindows() {
        QWidget widget;
        widget.resize(200, 200);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QWindow* window = widget.windowHandle();
        PointerTracker pointer;
        QCursor::setPos(5, 6);
        QCOMPARE(pointer.position(), QCursor::pos()); // nothing seen yet

        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(310, 410), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QCOMPARE(pointer.position(), QPoint(310, 410));
        // A move made up for a widget is the program's own, not the pointer.
        QMouseEvent madeUp(QEvent::MouseMove, QPointF(1, 1), QPointF(900, 900), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &madeUp);
        QCOMPARE(pointer.position(), QPoint(310, 410));

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window, &leave);
        QCOMPARE(pointer.position(), QCursor::pos());
        QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(120, 130));
        QCoreApplication::sendEvent(window, &enter);
        QCOMPARE(pointer.position(), QPoint(120, 130));
        widget.move(40, 40); // the window moved from under a pointer that stood still
        QTRY_COMPARE(pointer.position(), QCursor::pos());
    }

    void edgeShowsOnlyItsPicture() {
        Program p;
        const QRegion mask = p.edge()->mask();
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(!mask.contains(QPoint(53, 53)));
        QVERIFY(mask.contains(QPoint(25, 26)));
        const QImage face = CatalogPictures::edgeFace().toImage();
        QCOMPARE(face.size(), QSize(50, 50));
        QCOMPARE(face.pixelColor(0, 0), QColor(255, 0, 0));
        QVERIFY(face.pixelColor(25, 25) != QColor(255, 0, 0));
        // Waiting at the edge (left -20) the window's first 20 pixels, the
        // face's first 19, are off the screen: glyph and arrow (white) lie
        // wholly in the part that shows.
        int white = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                if (qGray(face.pixel(x, y)) > 200) {
                    ++white;
                    QVERIFY2(x >= -Placement::kEdgeHiddenLeft - 1,
                             qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                }
        QVERIFY(white > 40);
        QCOMPARE(CatalogPictures::hideFace().size(), QSize(50, 50));
        for (const QPixmap& icon : CatalogPictures::treeIcons())
            QCOMPARE(icon.size(), QSize(16, 14));
    }

    void selectingAChapterOpensIt() {
        Program p;
        auto* nameBox = p.control<QLineEdit>("名称编辑框");
        p.select(QStringLiteral("卷"));
        QCOMPARE(nameBox->text(), QStringLiteral("卷"));
        QVERIFY(p.events.isEmpty());
        p.select(QStringLiteral("第2章"));
        QCOMPARE(nameBox->text(), QStringLiteral("第2章"));
        QCOMPARE(p.events, QStringList({"about", "open 书/卷/第2章.ewd"}));
        // The view follows the model, and a click in the view selects in the model.
        auto* view = p.control<QTreeView>("树型框1");
        QCOMPARE(view->currentIndex(), p.window()->model().modelIndex(3));
        view->setCurrentIndex(p.window()->model().modelIndex(0));
        QCOMPARE(p.catalog->currentItem(), 0);
        QCOMPARE(nameBox->text(), QStringLiteral("书"));
    }

    void renameFromTheNameBox() {
        Program p;
        auto* nameBox = p.control<QLineEdit>("名称编辑框");
        p.select(QStringLiteral("第1章"));
        p.events.clear();
        nameBox->setText(QStringLiteral("楔子"));
        QTest::keyClick(nameBox, Qt::Key_Return);
        QCOMPARE(p.events, QStringList({"renamed 3 楔子"}));
        QVERIFY(QFile::exists(p.dataDir.books() + QStringLiteral("/书/卷/楔子.ewd")));

        p.select(QStringLiteral("卷"));
        nameBox->setText(QStringLiteral("../卷"));
        p.click("确认修改按钮");
        QCOMPARE(p.prompter.messageTexts(), QStringList({"名称不能包含“/”或“\\”！"}));
        QCOMPARE(nameBox->text(), QStringLiteral("../卷")); // what was typed stays
        QCOMPARE(p.events, QStringList({"renamed 3 楔子"}));

        nameBox->setText(QStringLiteral("第一卷"));
        p.click("确认修改按钮");
        QCOMPARE(p.events.last(), QStringLiteral("renamed 2 第一卷"));
    }

    void buttonsDriveTheCommands() {
        Program p;
        p.select(QStringLiteral("第3章"));
        p.click("上移按钮");
        QCOMPARE(p.tree(), QStringList({"书", " 卷", "  第1章", "  第3章", "  第2章", "书2"}));
        QCOMPARE(p.events.last(), QStringLiteral("open 书/卷/第3章.ewd"));
        p.click("下移按钮");
        QCOMPARE(p.tree(), QStringList({"书", " 卷", "  第1章", "  第2章", "  第3章", "书2"}));
        p.click("加章按钮");
        QCOMPARE(p.window()->model().itemText(5), QStringLiteral("第4章"));
        p.select(QStringLiteral("书2"));
        p.click("加卷按钮");
        p.click("加书按钮");
        QCOMPARE(p.tree().mid(6), QStringList({"书2", " 默认卷1", "默认小说1"}));
        p.select(QStringLiteral("第4章"));
        p.click("删除按钮");
        QCOMPARE(p.control<QLineEdit>("名称编辑框")->text(), QString());
        QVERIFY(!QFile::exists(p.dataDir.books() + QStringLiteral("/书/卷/第4章.ewd")));
        QVERIFY(p.prompter.shown().isEmpty());
    }

    // Only a click, the keyboard or a command selects: not the focus arriving
    // in the tree (after a load, after showing the window again), and not a
    // delete, which leaves nothing selected.
    void focusAloneSelectsNothing() {
        Program p;
        p.catalog->showCatalog();
        auto* tree = p.control<QTreeView>("树型框1");
        for (int round = 0; round < 2; ++round) {
            for (Qt::FocusReason reason :
                 {Qt::TabFocusReason, Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
                QFocusEvent in(QEvent::FocusIn, reason);
                QCoreApplication::sendEvent(tree, &in);
            }
            QCOMPARE(p.window()->model().currentItem(), -1);
            QVERIFY(!tree->currentIndex().isValid());
            p.window()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            p.catalog->showCatalog();
            tree = p.control<QTreeView>("树型框1");
        }
        QVERIFY(p.events.isEmpty());

        // The keyboard still selects.
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down);
        QVERIFY(p.window()->model().currentItem() >= 0);

        // A delete selects no neighbour (which would open it).
        p.select(QStringLiteral("第2章"));
        p.events.clear();
        p.click("删除按钮");
        QCOMPARE(p.window()->model().currentItem(), -1);
        QVERIFY(!tree->currentIndex().isValid());
        QCOMPARE(p.events, QStringList{QStringLiteral("removed 书/卷/第2章.ewd")});
    }

    void hideAndShowKeepTheTree() {
        Program p;
        p.catalog->showCatalog();
        CatalogWindow* first = p.window();
        p.select(QStringLiteral("第3章"));
        p.click("上移按钮");
        p.click("隐藏按钮");
        QVERIFY(p.edge()->isVisible());
        QVERIFY(!p.window()->isVisible());
        QTest::mouseClick(p.edge()->findChild<QToolButton*>(QStringLiteral("边缘图片按钮")), Qt::LeftButton);
        QVERIFY(!p.edge()->isVisible());
        QVERIFY(p.window()->isVisible());
        QCOMPARE(p.window(), first);
        QCOMPARE(p.tree(), QStringList({"书", " 卷", "  第1章", "  第3章", "  第2章", "书2"}));
        // Shown again, by the edge or the menu, it is two thirds of the
        // editor as it is now, not as it was at start-up.
        QCOMPARE(p.window()->width(), 414);
        p.click("隐藏按钮");
        p.editorWidth = 1260;
        p.catalog->showCatalog();
        QCOMPARE(p.window()->width(), 840);
        p.click("隐藏按钮");
        p.editorWidth = 900;
        QTest::mouseClick(p.edge()->findChild<QToolButton*>(QStringLiteral("边缘图片按钮")), Qt::LeftButton);
        QCOMPARE(p.window()->width(), 600);
        QCOMPARE(p.catalog->currentItem(), 3);
        // The view shows the branches the model keeps open, and the other way round.
        CatalogModel& model = p.window()->model();
        auto* view = p.control<QTreeView>("树型框1");
        QVERIFY(model.isExpanded(0) && model.isExpanded(1)); // opened to show the selection
        QVERIFY(view->isExpanded(model.modelIndex(0)) && view->isExpanded(model.modelIndex(1)));
        view->collapse(model.modelIndex(1));
        QVERIFY(!model.isExpanded(1));
    }

    // Deleting the open chapter from the catalog asks first and then tells
    // where the chapter went. Both boxes belong to the catalog, the window
    // the author used, and come up above it: the second one once went to
    // the main window, behind the catalog that stays on top, and the
    // program looked frozen until Enter was pressed blindly.
    void boxesOfADeleteBelongToTheCatalog() {
        // No system trash: the chapter goes to our own, and its path is told.
        const TrashMachine noTrash(TrashMachine::NoTrashYet);

        QTemporaryDir tmp;
        const yz::DataDir dataDir(tmp.path());
        QVERIFY(makeTree(dataDir.books(), {"书/卷/第1章.ewd", "书/卷/第2章.ewd"}, "text"));
        QWidget mainWindow;
        mainWindow.resize(900, 700);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        yz::DialogPrompter prompter(&mainWindow);
        CatalogController catalog(
            dataDir, &prompter, [] { return 621; }, &mainWindow);
        catalog.showCatalog();
        CatalogWindow* window = catalog.catalogWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        CatalogModel& model = window->model();
        for (int k = 0; k < model.itemCount(); ++k)
            if (model.itemText(k) == QStringLiteral("第1章"))
                model.setCurrentItem(k);

        struct Seen {
            QString text;
            QWidget* owner;
            bool onTop;
            bool active;
        };
        QList<Seen> seen;
        // Answers each box as the author would (是 to the question) once it
        // is up, and notes whose it is.
        // A box that never gets the keyboard is answered all the same, so
        // nothing hangs.
        QTimer answerer;
        int ticks = 0;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            const bool active = QApplication::activeWindow() == box;
            if (!active && ++ticks < 100)
                return;
            ticks = 0;
            seen.append({box->text(), box->parentWidget(),
                         box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), active});
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
        });
        answerer.start(20);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("删除按钮")), Qt::LeftButton);
        answerer.stop();

        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen[0].text.startsWith(QStringLiteral("确定删除“第1章”")), qPrintable(seen[0].text));
        QVERIFY2(seen[1].text.contains(QDir::toNativeSeparators(dataDir.recycleBin())),
                 qPrintable(seen[1].text));
        for (const Seen& box : seen) {
            QCOMPARE(box.owner, window);
            QVERIFY(box.onTop);
            QVERIFY(box.active);
        }
        QVERIFY(!QFile::exists(dataDir.books() + QStringLiteral("/书/卷/第1章.ewd")));
    }

    void closeAndShowReloadFromDisk() {
        Program p;
        p.catalog->showCatalog();
        p.select(QStringLiteral("第3章"));
        p.click("上移按钮");
        p.edge()->hide();
        QVERIFY(p.window()->close());
        QTRY_VERIFY(!p.window());
        QVERIFY(!p.catalog->isLoaded());
        QCOMPARE(p.catalog->currentItem(), -1);
        QCOMPARE(p.catalog->depth(0), 0);
        QCOMPARE(p.catalog->itemText(0), QString());
        QVERIFY(p.edge()->isVisible()); // closing brings the edge button back

        p.editorWidth = 620;
        p.catalog->showCatalog();
        QVERIFY(p.window()->isVisible());
        QCOMPARE(p.window()->width(), 413);
        // Read anew from disk, in the order the author made.
        QCOMPARE(p.tree(), QStringList({"书", " 卷", "  第1章", "  第3章", "  第2章", "书2"}));
        QVERIFY(p.edge()->isVisible()); // the menu command leaves the edge button alone
    }

    // The designed places at the designed width; wider (the width follows
    // the editor's: 1,266 pixels beside a maximised window on 1920), the
    // tree and the rows stretch with it, so no empty grey band lies over the
    // page; the hide button keeps a strip of its own right of the tree.
    void controlsFillTheWindowAtEveryWidth_data() {
        QTest::addColumn<int>("editorWidth");
        QTest::addColumn<QList<QRect>>("expected"); // tree, name, 确认修改, number box, 加书, 删除, hide
        QTest::newRow("designed") << 549
                                  << QList<QRect>{{0, 0, 300, 520},   {0, 526, 208, 20}, {214, 526, 72, 20},
                                                  {320, 528, 32, 16}, {0, 552, 48, 20},  {304, 552, 48, 20},
                                                  {302, 240, 50, 50}};
        QTest::newRow("beside a maximised window")
            << 1899
            << QList<QRect>{{0, 0, 1200, 520}, {0, 526, 1108, 20},  {1114, 526, 72, 20}, {1220, 528, 32, 16},
                            {0, 552, 48, 20},  {1204, 552, 48, 20}, {1202, 240, 50, 50}};
    }
    void controlsFillTheWindowAtEveryWidth() {
        QFETCH(int, editorWidth);
        QFETCH(QList<QRect>, expected);
        Program p;
        // The width is taken when the window is made: close it, then show it.
        QVERIFY(p.window()->close());
        QTRY_VERIFY(!p.window());
        p.editorWidth = editorWidth;
        p.catalog->showCatalog();
        QCOMPARE(p.window()->width(), Placement::catalogWidth(editorWidth));
        QVERIFY(!expected.at(0).intersects(expected.at(6)));
        QVERIFY(expected.at(6).right() < p.window()->width());
        const char* names[] = {"树型框1",  "名称编辑框", "确认修改按钮", "序号编辑框",
                               "加书按钮", "删除按钮",   "隐藏按钮"};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(p.control<QWidget>(names[i])->geometry(), expected.at(i));
        // The row's buttons stay in order with room between them.
        int previousRight = -1;
        for (const char* name : {"加书按钮", "加卷按钮", "加章按钮", "上移按钮", "下移按钮", "删除按钮"}) {
            const QRect r = p.control<QWidget>(name)->geometry();
            QVERIFY(r.left() > previousRight);
            previousRight = r.right();
        }
    }

    void minimiseHidesBothAndRestoreShowsTheEdgeOnly() {
        Program p;
        p.catalog->showCatalog();
        p.catalog->mainWindowStateChanged(Qt::WindowMinimized);
        QVERIFY(!p.edge()->isVisible());
        QVERIFY(!p.window()->isVisible());
        p.catalog->mainWindowStateChanged(Qt::WindowMaximized);
        QVERIFY(p.edge()->isVisible());
        QVERIFY(!p.window()->isVisible());

        // The controller watches the main window itself: a move shows the edge button.
        p.edge()->hide();
        p.catalog->showCatalog();
        QMoveEvent moved(QPoint(10, 10), QPoint(0, 0));
        QCoreApplication::sendEvent(&p.mainWindow, &moved);
        QVERIFY(p.edge()->isVisible());
        QVERIFY(p.window()->isVisible());
    }

    // From the tree's menu to 回收站 and back: the restored chapter is in the
    // tree again, its branch open, and the chapter the author was on stays
    // selected without being opened again.
    void recycleBinRestoresIntoTheTree() {
        Program p;
        p.select(QStringLiteral("第2章"));
        p.click("删除按钮");
        p.select(QStringLiteral("第3章"));
        p.window()->model().collapse(0);
        p.events.clear();

        p.catalog->showCatalog();
        auto* menuItem = p.window()->findChild<QAction*>(QStringLiteral("回收站菜单项"));
        QVERIFY(menuItem);
        menuItem->trigger();
        RecycleWindow* bin = p.catalog->recycleWindow();
        QVERIFY(bin && bin->isVisible());
        // Above the catalog, which stays on top of every window.
        QVERIFY(bin->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(bin->table()->rowCount(), 1);
        QCOMPARE(bin->table()->item(0, 1)->text(), QStringLiteral("第2章"));
        QCOMPARE(bin->table()->item(0, 2)->text(), QStringLiteral("书 › 卷"));

        QTest::mouseClick(bin->findChild<QPushButton*>(QStringLiteral("恢复按钮")), Qt::LeftButton);
        QCOMPARE(p.tree(), QStringList({"书", " 卷", "  第1章", "  第2章", "  第3章", "书2"}));
        QVERIFY(p.window()->model().isExpanded(0));
        QCOMPARE(p.window()->model().itemText(p.catalog->currentItem()), QStringLiteral("第3章"));
        QVERIFY(p.events.isEmpty());
        QCOMPARE(p.prompter.messageTexts().last(), QStringLiteral("章“第2章”已恢复到“书 › 卷”。"));
        QCOMPARE(bin->table()->rowCount(), 0);
        QVERIFY(!bin->findChild<QPushButton*>(QStringLiteral("恢复按钮"))->isEnabled());
    }

    void shutdownDestroysBoth() {
        Program p;
        QPointer<QWidget> window = p.window();
        QPointer<QWidget> edge = p.edge();
        p.catalog->shutdown();
        QVERIFY(!window);
        QVERIFY(!edge);
        QVERIFY(!p.catalog->isLoaded());
        p.catalog->mainWindowStateChanged(Qt::WindowNoState); // nothing left to show
    }
};

QTEST_MAIN(TestCatalogWindows)
#include "test_catalog_windows.moc"
