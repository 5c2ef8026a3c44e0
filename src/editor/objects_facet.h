#pragma once

namespace yz::editor {

class DocumentEditor;

// Floating objects over the pages: shapes, seals, star, text frame,
// watermark, chart, picture, embedded file, arcs.
class ObjectsFacet {
public:
    explicit ObjectsFacet(DocumentEditor* editor) : m_editor(editor) {}

    // Kinds of the editor's numbering, 0..26 (0 button, 1 circle, 2 round
    // seal, 11 picture, 13 star, 18 square seal, 21 table, 23 text frame,
    // 24 watermark, 25 chart, 26 embedded object).
    void insertObject(int kind);
    // Centre and radius in 0.1 mm from the page's left and top edges; angles
    // in degrees; type 0 arc line, 1 sector, 2 arc.
    void drawArc(int centreX, int centreY, int radius, int startAngle, int endAngle, int type);
    void alignBottom();
    void sameWidth();
    void equalHorizontalSpacing();
    void bringForward();
    void sendBackward();
    bool canGroup() const;
    void group();

    int objectCount() const;
    int selectedCount() const;

private:
    DocumentEditor* m_editor;
};

} // namespace yz::editor
