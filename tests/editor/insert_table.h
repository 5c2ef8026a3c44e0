#pragma once

#include "editor/document_editor.h"
#include "editor/objects_facet.h"

#include <QDialog>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextTable>

namespace yz::editor::test {

// A rows x columns table at the caret through the "插入表格" dialog, as the
// author makes one.
inline QTextTable* insertTable(DocumentEditor& editor, int rows, int columns) {
    editor.setDialogRunner([=](QDialog& dialog) {
        dialog.findChild<QSpinBox*>(QStringLiteral("rowsSpin"))->setValue(rows);
        dialog.findChild<QSpinBox*>(QStringLiteral("columnsSpin"))->setValue(columns);
        return int(QDialog::Accepted);
    });
    editor.objectsFacet()->insertObject(21);
    return editor.textCursor().currentTable();
}

} // namespace yz::editor::test
