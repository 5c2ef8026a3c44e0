#pragma once

#include <QTabBar>

namespace yz::editor {

class EditorDocument;

// The worksheet tabs at the editor's lower left (objectName sheetTabBar):
// one tab per sheet showing its name; choosing a tab switches the sheet.
class SheetTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit SheetTabBar(EditorDocument* document, QWidget* parent = nullptr);

private:
    void rebuild();

    EditorDocument* m_document;
    bool m_rebuilding = false;
};

} // namespace yz::editor
