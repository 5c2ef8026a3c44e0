#include "app_fixture.h"

#include "editor/revision_facet.h"
#include "editor/sheet_facet.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

using namespace yz;

namespace {
QString sheetText(AppFixture& f) {
    return f.editor()->sheetFacet()->currentSheetText();
}
} // namespace

class TestEditorCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void insertTextBox() {
        AppFixture f;
        f.prompter.queueInput(std::nullopt);
        f.action(QStringLiteral("插入(&I)/插入文本"))->trigger();
        const InputRequest& asked = f.prompter.shown().at(0).input;
        QCOMPARE(asked.prompt, QStringLiteral("插入文本"));
        QCOMPARE(asked.title, QStringLiteral("插入文本内容："));
        QCOMPARE(asked.initialText, QStringLiteral("默认文本"));
        QCOMPARE(sheetText(f), QString());
        QVERIFY(!f.editor()->isModified());

        f.prompter.queueInput(QStringLiteral("默认文本"));
        f.action(QStringLiteral("插入(&I)/插入文本"))->trigger();
        QCOMPARE(sheetText(f), QStringLiteral("默认文本"));
    }

    void ellipsisTwice() {
        AppFixture f;
        QApplication::clipboard()->setText(QStringLiteral("别的"));
        f.action(QStringLiteral("管理(&W)/直接插省略号"))->trigger();
        f.action(QStringLiteral("管理(&W)/直接插省略号"))->trigger();
        QCOMPARE(sheetText(f), QStringLiteral("…………"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("……"));
    }

    void copyWholeDocumentLeavesItSelected() {
        AppFixture f;
        f.editor()->insertText(2, QString(), QStringLiteral("全文内容"));
        f.action(QStringLiteral("管理(&W)/一键复制内容"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("全文内容"));
    }

    void truthBoxes() {
        AppFixture f;
        f.action(QStringLiteral("表格(&T)/是否为表格"))->trigger();
        f.action(QStringLiteral("对象(&O)/组合"))->trigger();
        QCOMPARE(f.prompter.messageTexts(), (QStringList{QStringLiteral("假"), QStringLiteral("不能组合")}));
        QCOMPARE(f.prompter.shown().at(0).message.caption, QStringLiteral("信息："));
        QCOMPARE(f.prompter.shown().at(0).message.buttons, MessageButtons::Ok);
    }

    void revisionItemTwiceRestoresBoth() {
        AppFixture f;
        QAction* item = f.action(QStringLiteral("视图(&W)/修订状态"));
        const bool before = f.editor()->revisionFacet()->isRevisionMode();
        item->trigger();
        QCOMPARE(item->isChecked(), !before);
        QCOMPARE(f.editor()->revisionFacet()->isRevisionMode(), !before);
        item->trigger();
        QCOMPARE(item->isChecked(), before);
        QCOMPARE(f.editor()->revisionFacet()->isRevisionMode(), before);
    }

    void undoKeyDoesNothing() {
        AppFixture f;
        QWidget* view = f.focusText();
        QTest::keyClicks(view, QStringLiteral("abc"));
        QCOMPARE(sheetText(f), QStringLiteral("abc"));
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        f.action(QStringLiteral("编辑(&E)/撤消"))->trigger();
        QCOMPARE(sheetText(f), QStringLiteral("abc"));
    }
};

QTEST_MAIN(TestEditorCommands)
#include "test_editor_commands.moc"
