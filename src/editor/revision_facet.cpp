/*
 * Forwards the revision-mode query and switch to the editor's document, and runs the review dialog
 * over that document with the editor as its parent.
 */
#include "editor/revision_facet.h"

#include "editor/dialogs/review_dialog.h"
#include "editor/document_editor.h"
#include "editor/editor_document.h"

namespace yz::editor {

bool RevisionFacet::isRevisionMode() const {
    return m_editor->document().revisionMode();
}

void RevisionFacet::setRevisionMode(bool on) {
    m_editor->document().setRevisionMode(on);
}

void RevisionFacet::reviewDialog() {
    ReviewDialog dialog(&m_editor->document(), m_editor);
    m_editor->runDialog(dialog);
}

} // namespace yz::editor
