#pragma once

#include <QObject>

namespace yz {
class Prompter;
}
namespace yz::editor {
class DocumentEditor;
}

namespace yz::app {

class MainMenu;

// Connects the items of the menus 编辑, 插入, 格式, 对象, 表格 and 视图 and the
// two text helpers of 管理 to the editor. Most are one call; the few with
// logic of their own are slots here so tests can call them.
class EditorCommands : public QObject {
    Q_OBJECT
public:
    EditorCommands(editor::DocumentEditor* editor, Prompter* prompter, MainMenu* menu, QObject* parent);

    // Sets the check mark of "修订状态" from the editor.
    void syncRevisionCheck();

public Q_SLOTS:
    void insertTextFromBox();   // "插入文本"
    void group();               // "组合"
    void showIsTable();         // "是否为表格"
    void showCanMergeRows();    // "可否横行合并"
    void showCanMergeColumns(); // "可否纵向合并"
    void applyRevisionCheck();  // "修订状态", after the item flipped its mark
    void copyWholeDocument();   // "一键复制内容"
    void insertEllipsis();      // "直接插省略号"

private:
    void connectOneCallItems();
    void showTruth(bool value);
    // 真 or 假 first, as the checks answer, then what can or cannot be merged and why.
    void showMergeAnswer(bool vertically);

    editor::DocumentEditor* m_editor;
    Prompter* m_prompter;
    MainMenu* m_menu;
};

} // namespace yz::app
