#pragma once

namespace yz::editor {

class DocumentEditor;

// Tables in the text (real QTextTables).
class TableFacet {
public:
    explicit TableFacet(DocumentEditor* editor) : m_editor(editor) {}

    bool isTable() const;               // caret or current object in a table
    void insertRow(int where);          // 1 above, 2 below
    void insertColumn(int where);       // 1 left, 2 right
    void deleteCurrentRow();            // only when the table has more than one row
    void deleteCurrentColumn();
    void drawLines();
    void eraseLines();
    bool canMergeHorizontally() const;  // "水平合并(&H)"
    bool canMergeVertically() const;    // "垂直合并(&V)"
    void mergeHorizontally();
    void mergeVertically();
    void mergeCells();
    void splitCellDialog();
    void formulaDialog();
    void sortDialog();

private:
    DocumentEditor* m_editor;
};

} // namespace yz::editor
