#include "catalog/catalog_controller.h"
#include "catalog/catalog_model.h"
#include "catalog/catalog_window.h"
#include "catalog/edge_button_window.h"
#include "catalog/recycle_window.h"
#include "fixture_tree.h"
#include "notes/outline/outline_commands.h"
#include "notes/outline/outline_file.h"
#include "notes/outline/outline_panel.h"
#include "platform/data_dir.h"
#include "platform/scripted_prompter.h"
#include "trash_machine.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace yz::notes;
using yz::catalog::CatalogController;
using Status = OutlineFile::Status;

namespace {

// The program's catalog with the outlines wired to it as the application
// wires them: a book of two volumes whose outlines are written already.
struct Program {
    QTemporaryDir tmp;
    yz::DataDir dataDir{tmp.path()};
    yz::ScriptedPrompter prompter;
    QMainWindow mainWindow;
    std::unique_ptr<CatalogController> catalog;
    std::unique_ptr<OutlineCommands> outlines;
    QStringList notices;

    Program() {
        makeTree(books(), {"书/卷一/第1章.ewd", "书/卷一/第2章.ewd", "书/卷二/第3章.ewd"});
        OutlineFile volume;
        volume.setOwnOutline(QStringLiteral("卷一的纲"));
        volume.setEntry(QStringLiteral("第1章"), {QStringLiteral("下山"), Status::Done});
        volume.setEntry(QStringLiteral("第2章"), {QStringLiteral("遇师姐"), Status::Published});
        volume.write(folder("书/卷一"));
        OutlineFile book;
        book.setOwnOutline(QStringLiteral("全书的纲"));
        book.write(folder("书"));

        catalog = std::make_unique<CatalogController>(
            dataDir, &prompter, [] { return 621; }, &mainWindow);
        outlines =
            std::make_unique<OutlineCommands>(OutlineCommands::Host{books(), &prompter, &mainWindow, {}});
        QObject::connect(catalog.get(), &CatalogController::entryRenamed, outlines.get(),
                         &OutlineCommands::entryRenamed);
        QObject::connect(catalog.get(), &CatalogController::entryRemoved, outlines.get(),
                         &OutlineCommands::entryRemoved);
        QObject::connect(catalog.get(), &CatalogController::entryReturned, outlines.get(),
                         &OutlineCommands::entryReturned);
        QObject::connect(outlines.get(), &OutlineCommands::notice,
                         [this](const QString& text) { notices << text; });
    }
    QString books() const { return dataDir.books(); }
    QString folder(const char* relative) const {
        return books() + QLatin1Char('/') + QString::fromUtf8(relative);
    }
    OutlineFile outlineOf(const char* relative) const { return OutlineFile::read(folder(relative)); }

    void select(const QString& text) const {
        yz::catalog::CatalogModel& model = catalog->catalogWindow()->model();
        for (int k = 0; k < model.itemCount(); ++k)
            if (model.itemText(k) == text)
                return model.setCurrentItem(k);
        QFAIL(qPrintable(text));
    }
    void click(const char* button) const {
        QTest::mouseClick(catalog->catalogWindow()->findChild<QPushButton*>(QString::fromUtf8(button)),
                          Qt::LeftButton);
    }
    void rename(const QString& from, const QString& to) const {
        select(from);
        catalog->catalogWindow()->findChild<QLineEdit*>(QStringLiteral("名称编辑框"))->setText(to);
        click("确认修改按钮");
    }
    void remove(const QString& name) const {
        select(name);
        click("删除按钮");
    }
    void restoreNewest() {
        catalog->showRecycleBin();
        yz::catalog::RecycleWindow* bin = catalog->recycleWindow();
        bin->selectRow(0);
        bin->restoreSelected();
    }
};

} // namespace

class TestOutlineFollow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // A desktop's trash, as a session that has used it has one.
        static TrashMachine desktop;
    }

    // Renames in the catalog: a chapter's entry takes the new name, a
    // volume's and a book's outlines travel inside their folders.
    void renamesCarryTheOutlines() {
        Program p;
        p.rename(QStringLiteral("第1章"), QStringLiteral("第1章 下山"));
        OutlineFile volume = p.outlineOf("书/卷一");
        QCOMPARE(volume.names(), (QStringList{QStringLiteral("第1章 下山"), QStringLiteral("第2章")}));
        QCOMPARE(volume.entry(QStringLiteral("第1章 下山")),
                 (OutlineFile::Entry{QStringLiteral("下山"), Status::Done}));

        p.rename(QStringLiteral("卷一"), QStringLiteral("上卷"));
        p.rename(QStringLiteral("书"), QStringLiteral("剑来"));
        volume = p.outlineOf("剑来/上卷");
        QCOMPARE(volume.ownOutline(), QStringLiteral("卷一的纲"));
        QCOMPARE(volume.entry(QStringLiteral("第2章")).status, Status::Published);
        QCOMPARE(p.outlineOf("剑来").ownOutline(), QStringLiteral("全书的纲"));
        // Nothing appears beside the books, where the catalog would not look.
        QVERIFY(!QFile::exists(p.folder(".砚舟大纲")));
        QVERIFY(p.notices.isEmpty());
    }

    // A deleted chapter's outline is kept aside, so a chapter made later
    // under that name starts empty, and comes back with the chapter.
    void deleteAndRestore() {
        Program p;
        p.remove(QStringLiteral("第2章"));
        QVERIFY(!QFile::exists(p.folder("书/卷一/第2章.ewd")));
        QCOMPARE(p.outlineOf("书/卷一").names(), QStringList{QStringLiteral("第1章")});
        QCOMPARE(p.outlineOf("书/卷一").entry(QStringLiteral("第2章")), OutlineFile::Entry{});

        p.restoreNewest();
        QVERIFY(QFile::exists(p.folder("书/卷一/第2章.ewd")));
        QCOMPARE(p.outlineOf("书/卷一").entry(QStringLiteral("第2章")),
                 (OutlineFile::Entry{QStringLiteral("遇师姐"), Status::Published}));

        // A whole volume goes and comes back with its outlines inside it.
        p.prompter.queueAnswer(yz::Answer::Yes); // it holds chapters
        p.remove(QStringLiteral("卷一"));
        QVERIFY(!QFile::exists(p.folder("书/卷一")));
        p.restoreNewest();
        QCOMPARE(p.outlineOf("书/卷一").ownOutline(), QStringLiteral("卷一的纲"));
        QCOMPARE(p.outlineOf("书/卷一").entry(QStringLiteral("第1章")).outline, QStringLiteral("下山"));
    }

    // What the author typed in the panel and not yet saved follows the
    // chapter through a rename of it and of its volume, and is kept with
    // the outline when the chapter is deleted.
    void panelTextFollowsTheChapter() {
        Program p;
        OutlinePanel* panel = p.outlines->panel();
        p.outlines->documentFileChanged(p.folder("书/卷一/第1章.ewd"));
        QCOMPARE(panel->editor(OutlineDraft::ChapterPart)->toPlainText(), QStringLiteral("下山"));
        QCOMPARE(panel->editor(OutlineDraft::BookPart)->toPlainText(), QStringLiteral("全书的纲"));

        panel->editor(OutlineDraft::ChapterPart)->setPlainText(QStringLiteral("下山，拜别师父"));
        p.rename(QStringLiteral("卷一"), QStringLiteral("上卷"));
        p.rename(QStringLiteral("第1章"), QStringLiteral("第1章 下山"));
        QCOMPARE(panel->draft().chapterPath(), p.folder("书/上卷/第1章 下山.ewd"));
        QVERIFY(panel->flush());
        QCOMPARE(p.outlineOf("书/上卷").entry(QStringLiteral("第1章 下山")).outline,
                 QStringLiteral("下山，拜别师父"));

        panel->editor(OutlineDraft::ChapterPart)->setPlainText(QStringLiteral("最后一稿"));
        p.remove(QStringLiteral("第1章 下山"));
        QVERIFY(!panel->draft().holds());
        p.restoreNewest();
        QCOMPARE(p.outlineOf("书/上卷").entry(QStringLiteral("第1章 下山")).outline,
                 QStringLiteral("最后一稿"));
    }

    // The panel saves a moment after typing stops, without being asked.
    void panelSavesAfterAPause() {
        Program p;
        OutlinePanel* panel = p.outlines->panel();
        p.outlines->documentFileChanged(p.folder("书/卷二/第3章.ewd"));
        QVERIFY(panel->editor(OutlineDraft::ChapterPart)->toPlainText().isEmpty());
        QTest::keyClicks(panel->editor(OutlineDraft::ChapterPart), QStringLiteral("abc"));
        panel->statusBox()->setCurrentIndex(int(Status::Done));
        QTRY_COMPARE(p.outlineOf("书/卷二").entry(QStringLiteral("第3章")),
                     (OutlineFile::Entry{QStringLiteral("abc"), Status::Done}));
        // Another chapter: the panel shows its outline, the first one kept.
        p.outlines->documentFileChanged(p.folder("书/卷一/第2章.ewd"));
        QCOMPARE(panel->editor(OutlineDraft::ChapterPart)->toPlainText(), QStringLiteral("遇师姐"));
        QCOMPARE(panel->statusBox()->currentText(), QStringLiteral("已发布"));
        p.outlines->documentFileChanged(QString());
        QVERIFY(!panel->editor(OutlineDraft::ChapterPart)->isEnabled());
    }
};

QTEST_MAIN(TestOutlineFollow)
#include "test_outline_follow.moc"
