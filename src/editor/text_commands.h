#pragma once

#include <QList>
#include <QString>

class QTextCursor;

namespace yz::editor {

class PageView;

// The editing commands of the editor's menu: clipboard, selection, text
// insertion and the font-size step, acting on the view's caret.
class TextCommands {
public:
    explicit TextCommands(PageView* view) : m_view(view) {}

    void cut();
    void copy();
    void paste();
    void selectAll();
    void deleteSelection();
    void insertAtCaret(const QString& text);
    void decreaseFontSize();

    // The editor's font sizes in points, smallest first.
    static const QList<qreal>& fontSizes();
    // The largest size of the list below `size`; `size` itself when none is.
    static qreal smallerSize(qreal size);

private:
    PageView* m_view;
};

} // namespace yz::editor
