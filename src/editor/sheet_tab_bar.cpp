/*
 * Mirrors the document's sheet list as tabs along the bottom and keeps the current sheet in step
 * both ways. Document signals rebuild the tabs or reselect one, and a tab the user picks becomes
 * the document's current sheet. m_rebuilding keeps the tab changes made inside rebuild from being
 * sent back to the document.
 */
#include "editor/sheet_tab_bar.h"

#include "editor/editor_document.h"

namespace yz::editor {

SheetTabBar::SheetTabBar(EditorDocument* document, QWidget* parent) : QTabBar(parent), m_document(document) {
    setObjectName(QStringLiteral("sheetTabBar"));
    setAccessibleName(QStringLiteral("工作表"));
    setAccessibleDescription(QStringLiteral("文档的工作表，点一下切换"));
    setShape(QTabBar::RoundedSouth);
    setExpanding(false);
    setDrawBase(false);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    rebuild();
    connect(m_document, &EditorDocument::sheetsChanged, this, &SheetTabBar::rebuild);
    connect(m_document, &EditorDocument::reloaded, this, &SheetTabBar::rebuild);
    connect(m_document, &EditorDocument::currentSheetChanged, this, [this](int index) {
        if (currentIndex() != index)
            setCurrentIndex(index);
    });
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        // Index -1 comes when no tab is current. Neither it nor a change made during rebuild is
        // forwarded.
        if (!m_rebuilding && index >= 0)
            m_document->setCurrentIndex(index);
    });
}

void SheetTabBar::rebuild() {
    m_rebuilding = true;
    const QStringList names = m_document->sheetNames();
    // Existing tabs are reused and only renamed rather than all cleared, so a change of names
    // alone keeps the bar's tabs.
    while (count() > names.size())
        removeTab(count() - 1);
    for (int i = 0; i < names.size(); ++i) {
        if (i < count())
            setTabText(i, names.at(i));
        else
            addTab(names.at(i));
    }
    setCurrentIndex(m_document->currentIndex());
    m_rebuilding = false;
}

} // namespace yz::editor
