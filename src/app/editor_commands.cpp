#include "editor_commands.h"

#include "editor/document_editor.h"
#include "editor/editor_document.h"
#include "editor/objects_facet.h"
#include "editor/page_facet.h"
#include "editor/revision_facet.h"
#include "editor/table_facet.h"
#include "main_menu.h"
#include "platform/prompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <functional>

namespace yz::app {

using editor::DocumentEditor;

EditorCommands::EditorCommands(DocumentEditor* editor, Prompter* prompter, MainMenu* menu, QObject* parent)
    : QObject(parent), m_editor(editor), m_prompter(prompter), m_menu(menu) {
    connectOneCallItems();
    // After every open the check shows the mode the document came with.
    connect(&editor->document(), &editor::EditorDocument::revisionModeChanged, this,
            &EditorCommands::syncRevisionCheck);
}

void EditorCommands::connectOneCallItems() {
    DocumentEditor* e = m_editor;
    auto on = [this](const char* path, std::function<void()> call) {
        QAction* a = m_menu->action(QString::fromUtf8(path));
        Q_ASSERT(a);
        connect(a, &QAction::triggered, this, [call] { call(); });
    };
    auto objects = [e] { return e->objectsFacet(); };
    auto table = [e] { return e->tableFacet(); };
    auto page = [e] { return e->pageFacet(); };

    // "撤消" takes the last change of the sheet back, text or object (Ctrl+Z,
    // held by the item).
    on("编辑(&E)/撤消", [e] { e->undo(); });
    on("编辑(&E)/剪切", [e] { e->cut(); });
    on("编辑(&E)/复制", [e] { e->copy(); });
    on("编辑(&E)/粘贴", [e] { e->paste(); });
    on("编辑(&E)/查找文本", [e] { e->findDialog(); });
    on("编辑(&E)/替换文本", [e] { e->replaceDialog(); });
    on("编辑(&E)/全选", [e] { e->selectAll(); });
    on("编辑(&E)/清除(&C)", [e] { e->deleteSelection(); });

    on("插入(&I)/时间和日期(&D)...", [e] { e->dateTimeDialog(); });
    on("插入(&I)/插入页码", [e] { e->pageNumberDialog(); });
    on("插入(&I)/图片...", [objects] { objects()->insertObject(11); });
    const std::pair<const char*, int> kinds[] = {
        {"插入(&I)/对象/按钮", 0},     {"插入(&I)/对象/圆", 1},          {"插入(&I)/对象/方形印章", 18},
        {"插入(&I)/对象/五角形", 13},  {"插入(&I)/对象/圆型印章...", 2}, {"插入(&I)/对象/文本框", 23},
        {"插入(&I)/对象/水印...", 24}, {"插入(&I)/对象/图表...", 25},    {"插入(&I)/对象/OLE对象", 26},
        {"表格(&T)/插入/表格...", 21}};
    for (const auto& [path, kind] : kinds) {
        const int k = kind;
        on(path, [objects, k] { objects()->insertObject(k); });
    }
    // A fixed arc: centre 50 mm / 80 mm from the page's left and top edges,
    // radius 30 mm, from 0 to 250 degrees, as an arc (type 2).
    on("插入(&I)/圆弧", [objects] { objects()->drawArc(500, 800, 300, 0, 250, 2); });
    on("插入(&I)/插入文本", [this] { insertTextFromBox(); });
    on("插入(&I)/插入特殊符号", [e] { e->symbolDialog(); });
    on("插入(&I)/插入页眉页脚/插入页眉", [page] { page()->insertHeader(); });
    on("插入(&I)/插入页眉页脚/插入页脚", [page] { page()->insertFooter(); });
    on("插入(&I)/插入页眉页脚/删除页眉", [page] { page()->deleteHeader(); });
    on("插入(&I)/插入页眉页脚/删除页脚", [page] { page()->deleteFooter(); });

    on("格式(&O)/减小字体", [e] { e->decreaseFontSize(); });
    on("格式(&O)/字体...", [e] { e->fontDialog(); });
    on("格式(&O)/段落...", [e] { e->paragraphDialog(); });

    on("对象(&O)/底对齐", [objects] { objects()->alignBottom(); });
    on("对象(&O)/等宽", [objects] { objects()->sameWidth(); });
    on("对象(&O)/组合", [this] { group(); });
    on("对象(&O)/上移一层", [objects] { objects()->bringForward(); });
    on("对象(&O)/下移一层", [objects] { objects()->sendBackward(); });
    on("对象(&O)/水平等距", [objects] { objects()->equalHorizontalSpacing(); });

    on("表格(&T)/是否为表格", [this] { showIsTable(); });
    on("表格(&T)/插入/行(在上方)", [table] { table()->insertRow(1); });
    on("表格(&T)/插入/行(在下方)", [table] { table()->insertRow(2); });
    on("表格(&T)/插入/列(在左侧)", [table] { table()->insertColumn(1); });
    on("表格(&T)/插入/列(在右侧)", [table] { table()->insertColumn(2); });
    on("表格(&T)/删除/当前行", [table] { table()->deleteCurrentRow(); });
    on("表格(&T)/删除/当前列", [table] { table()->deleteCurrentColumn(); });
    on("表格(&T)/画表格线", [table] { table()->drawLines(); });
    on("表格(&T)/擦除表格线", [table] { table()->eraseLines(); });
    on("表格(&T)/可否横行合并", [this] { showCanMergeRows(); });
    on("表格(&T)/可否纵向合并", [this] { showCanMergeColumns(); });
    // The editor names its merges the other way round: "横行合并" is its
    // "垂直合并(&V)" and "纵向合并" its "水平合并(&H)".
    on("表格(&T)/横行合并", [table] { table()->mergeVertically(); });
    on("表格(&T)/纵向合并", [table] { table()->mergeHorizontally(); });
    on("表格(&T)/合并单元格", [table] { table()->mergeCells(); });
    on("表格(&T)/拆分单元格", [table] { table()->splitCellDialog(); });
    on("表格(&T)/公式...", [table] { table()->formulaDialog(); });
    on("表格(&T)/排序...", [table] { table()->sortDialog(); });

    on("视图(&W)/修订状态", [this] { applyRevisionCheck(); });
    on("视图(&W)/打开修订对话框", [e] { e->revisionFacet()->reviewDialog(); });

    on("管理(&W)/一键复制内容", [this] { copyWholeDocument(); });
    on("管理(&W)/直接插省略号", [this] { insertEllipsis(); });
}

void EditorCommands::syncRevisionCheck() {
    if (editor::RevisionFacet* revision = m_editor->revisionFacet())
        m_menu->action(QStringLiteral("视图(&W)/修订状态"))->setChecked(revision->isRevisionMode());
}

void EditorCommands::insertTextFromBox() {
    InputRequest request;
    request.prompt = QStringLiteral("插入文本");
    request.title = QStringLiteral("插入文本内容：");
    request.initialText = QStringLiteral("默认文本");
    const std::optional<QString> text = m_prompter->input(request);
    // Cancel leaves the text empty, and an empty text inserts nothing.
    m_editor->insertText(2, QString(), text.value_or(QString()));
}

void EditorCommands::group() {
    if (m_editor->objectsFacet()->canGroup())
        m_editor->objectsFacet()->group();
    else
        m_prompter->inform(QStringLiteral("不能组合"));
}

void EditorCommands::showTruth(bool value) {
    m_prompter->inform(value ? QStringLiteral("真") : QStringLiteral("假"));
}

void EditorCommands::showIsTable() {
    showTruth(m_editor->tableFacet()->isTable());
}
void EditorCommands::showCanMergeRows() {
    showMergeAnswer(false);
}
void EditorCommands::showCanMergeColumns() {
    showMergeAnswer(true);
}
void EditorCommands::showMergeAnswer(bool vertically) {
    const QString obstacle = m_editor->tableFacet()->mergeObstacle(vertically);
    m_prompter->inform(obstacle.isEmpty() ? QStringLiteral("真：选中的两个表格可以合并。")
                                          : QStringLiteral("假：") + obstacle);
}

void EditorCommands::applyRevisionCheck() {
    QAction* item = m_menu->action(QStringLiteral("视图(&W)/修订状态"));
    // The menu has already flipped the check mark of a checkable item when it
    // was triggered; the editor follows the new state.
    m_editor->revisionFacet()->setRevisionMode(item->isChecked());
}

void EditorCommands::copyWholeDocument() {
    m_editor->selectAll();
    m_editor->copy();
}

void EditorCommands::insertEllipsis() {
    QApplication::clipboard()->setText(QStringLiteral("……"));
    m_editor->paste();
}

} // namespace yz::app
