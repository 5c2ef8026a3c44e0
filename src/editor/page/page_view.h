#pragma once

#include <QGraphicsView>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

class QGraphicsTextItem;
class QMenu;

namespace yz::editor {

class EditorDocument;
class ObjectLayer;
class TextRepaintLimiter;

// The page view: the current sheet laid out on pages of the paper size,
// drawn as sheets of paper on a grey desk with their background, header and
// footer, at 10..400 % zoom. The text itself is a QGraphicsTextItem, which
// brings caret, selection, typing, input methods and undo; floating objects
// are further items on the same scene, above the text.
class PageView : public QGraphicsView {
    Q_OBJECT
public:
    explicit PageView(EditorDocument* document, QWidget* parent = nullptr);
    ~PageView() override;

    QGraphicsTextItem* textItem() const { return m_text; }
    ObjectLayer* objectLayer() const { return m_objects; }
    EditorDocument* document() const { return m_document; }
    // The page (from 0) in the middle of what the view shows.
    int visiblePage() const;
    QTextCursor textCursor() const;
    // The caret as a thin box in scene (desk) coordinates; null when the
    // text is not laid out there yet.
    QRectF caretRect() const;
    void setTextCursor(const QTextCursor& cursor);

    void setZoom(int percent);
    // The sheet's history: the last change taken back, or made again.
    void undo();
    void redo();
    int zoom() const { return m_zoom; }
    int pageCount() const;

    // The colour around the pages; an invalid colour is the usual grey desk.
    void setDeskColour(const QColor& colour);
    QColor deskColour() const;
    // Extra desk above the first page and below the last one, in desk
    // units, so that any line can be scrolled to the middle of the view.
    void setVerticalMargin(qreal margin);
    qreal verticalMargin() const { return m_verticalMargin; }

    // The text's right-click menu: the same commands, and the same undo
    // history and revision marks, as the keys and the 编辑 menu.
    QMenu* createTextMenu(QWidget* parent);

Q_SIGNALS:
    void leftButtonDown();
    // Windows virtual-key code of each key pressed in the view.
    void keyPressed(int keyCode);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showCurrentSheet();
    bool deleteUnderRevision(QKeyEvent* event);
    // Tab and Shift+Tab in a table go from cell to cell; false elsewhere.
    bool stepThroughTable(QKeyEvent* event);
    // Runs `edit` and, in revision mode, marks what it added before the caret.
    template <typename F> void trackInsertion(F edit);
    static bool isHistoryKey(QKeyEvent* event, bool* redo);
    void keepCaretLineShaped();
    void updateSceneRect();
    // Listens to the shown sheet's layout, whichever it is now.
    void followLayout();

    EditorDocument* m_document;
    QGraphicsTextItem* m_text;
    QPointer<QTextDocument> m_shown;
    qreal m_layoutHeight = 0;
    ObjectLayer* m_objects = nullptr;
    TextRepaintLimiter* m_repaintLimiter = nullptr;
    int m_zoom = 100;
    QColor m_deskColour;
    qreal m_verticalMargin = 0;
    bool m_relaying = false;
    // The paragraph being written keeps its shaped glyphs (keepCaretLineShaped).
    QPointer<QTextDocument> m_shapedSheet;
    QTextBlock m_shapedBlock;
};

} // namespace yz::editor
