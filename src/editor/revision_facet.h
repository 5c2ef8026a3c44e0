#pragma once

namespace yz::editor {

class DocumentEditor;

// Revision (track changes) mode.
class RevisionFacet {
public:
    explicit RevisionFacet(DocumentEditor* editor) : m_editor(editor) {}

    bool isRevisionMode() const;
    void setRevisionMode(bool on);
    void reviewDialog(); // accept or reject the recorded revisions

private:
    DocumentEditor* m_editor;
};

} // namespace yz::editor
