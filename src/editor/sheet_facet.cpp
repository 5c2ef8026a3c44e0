/*
 * Reads and changes the worksheets through the editor's document, finding sheets by index or, for
 * renaming, by name. currentSheetText returns the current sheet's plain text with carriage returns
 * as line ends.
 */
#include "editor/sheet_facet.h"

#include "editor/document_editor.h"
#include "editor/editor_document.h"

#include <QTextDocument>

namespace yz::editor {

QString SheetFacet::currentSheetName() const {
    const EditorDocument& document = m_editor->document();
    return document.sheetName(document.currentIndex());
}

int SheetFacet::currentSheetIndex() const {
    return m_editor->document().currentIndex();
}

void SheetFacet::setCurrentSheet(int index) {
    m_editor->document().setCurrentIndex(index);
}

int SheetFacet::sheetCount() const {
    return m_editor->document().sheetCount();
}

QStringList SheetFacet::sheetNames() const {
    return m_editor->document().sheetNames();
}

void SheetFacet::renameSheet(const QString& oldName, const QString& newName) {
    EditorDocument& document = m_editor->document();
    // The index comes from indexOfSheet; what an unknown name leads to is left to the document's
    // renameSheet.
    document.renameSheet(document.indexOfSheet(oldName), newName);
}

int SheetFacet::addSheet(const QString& name) {
    return m_editor->document().addSheet(name);
}

QString SheetFacet::currentSheetText() const {
    // toPlainText turns paragraph and line separators (and frame edges of
    // tables) into '\n'; the callers count with carriage returns.
    QString text = m_editor->document().current()->toPlainText();
    // Every '\n' becomes '\r', including those from table frame edges: two paragraphs "ab" and
    // "cd" read as "ab\rcd".
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

} // namespace yz::editor
