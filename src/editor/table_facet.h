#pragma once

#include <QString>
#include <functional>

class QString;
class QTextTable;

namespace yz::editor {

class DocumentEditor;
struct FormulaShift;
class TableLineInput;

// Tables in the text (real QTextTables).
class TableFacet {
public:
    explicit TableFacet(DocumentEditor* editor) : m_editor(editor) {}

    bool isTable() const;         // caret or current object in a table
    void insertRow(int where);    // 1 above, 2 below
    void insertColumn(int where); // 1 left, 2 right
    void deleteCurrentRow();      // only when the table has more than one row
    void deleteCurrentColumn();
    // The mouse draws table lines / erases them until Esc, the other mode or
    // the same command again.
    void drawLines();
    void eraseLines();
    TableLineInput* lineInput();
    // Two tables chosen: the selection reaches from one into the other.
    bool canMergeHorizontally() const; // "水平合并(&H)"
    bool canMergeVertically() const;   // "垂直合并(&V)": neither inside a cell's text either
    // Why the merge cannot be done, in words; empty when it can.
    QString mergeObstacle(bool vertically) const;
    void mergeHorizontally(); // the second table's columns right of the first's
    void mergeVertically();   // its rows below
    void mergeCells();
    void splitCellDialog();
    void formulaDialog();
    void sortDialog();

private:
    void tell(const QString& text) const;
    void reshape(QTextTable* table, const FormulaShift& shift, const std::function<void()>& change);

    DocumentEditor* m_editor;
    TableLineInput* m_lines = nullptr;
};

} // namespace yz::editor
