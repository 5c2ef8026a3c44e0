#pragma once

#include <QString>
#include <QStringList>

namespace yz::editor {

class DocumentEditor;

// The worksheets of the document: several texts in one file, switched by the
// tab bar at the editor's lower left.
class SheetFacet {
public:
    explicit SheetFacet(DocumentEditor* editor) : m_editor(editor) {}

    QString currentSheetName() const;
    int currentSheetIndex() const;
    void setCurrentSheet(int index);
    int sheetCount() const;
    QStringList sheetNames() const;
    // Renames the sheet named `oldName`; nothing when no sheet has that name.
    void renameSheet(const QString& oldName, const QString& newName);
    int addSheet(const QString& name);
    // The whole text of the current sheet's body, every line feed (and
    // paragraph break) turned into a carriage return.
    QString currentSheetText() const;

private:
    DocumentEditor* m_editor;
};

} // namespace yz::editor
