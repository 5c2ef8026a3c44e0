#include "editor/page/page_view.h"

#include "editor/edit_history.h"
#include "editor/editor_document.h"
#include "editor/key_codes.h"
#include "editor/objects/object_layer.h"
#include "editor/page/page_geometry.h"
#include "editor/page/page_painter.h"
#include "editor/page/page_text_item.h"
#include "editor/page/text_repaint_limiter.h"
#include "editor/tables/table_tools.h"
#include "editor/text_commands.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QWheelEvent>

namespace yz::editor {

namespace {

const QColor kDesk(0x80, 0x80, 0x80);

bool isMouseEvent(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

// Sends `target` a copy of a mouse event at `position`, from the same device
// at the same time as the real one: a copy stamped "now" on the default
// device would restart the pointer's press time, and the next press would
// never make a double click.
void sendRelayed(QObject* target, const QMouseEvent* event, const QPointF& position) {
    QMouseEvent copy(event->type(), position, event->scenePosition(), event->globalPosition(),
                     event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
    copy.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(target, &copy);
}
} // namespace

PageView::PageView(EditorDocument* document, QWidget* parent) : QGraphicsView(parent), m_document(document) {
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundBrush(kDesk);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    // drawBackground covers every exposed pixel with the desk and the pages:
    // the viewport need not be filled with its palette first, on every key.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAccessibleName(QStringLiteral("正文"));
    setAccessibleDescription(QStringLiteral("分页的正文编辑区"));
    // Clicks are relayed to the view for its watchers (see viewportEvent);
    // the relayed copy must not wander on to the editor's parents.
    setAttribute(Qt::WA_NoMousePropagation);
    auto* scene = new QGraphicsScene(this);
    // A handful of items; an index only costs time on every keystroke.
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(scene);
    m_text = new PageTextItem;
    // Without the exposed rectangle the item would draw the whole document
    // on every repaint.
    m_text->setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    m_text->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_text->setDefaultTextColor(Qt::black);
    m_repaintLimiter = new TextRepaintLimiter(m_text);
    scene->addItem(m_text);
    m_objects = new ObjectLayer(m_document, scene, this);
    showCurrentSheet();
    connect(m_document, &EditorDocument::currentSheetChanged, this, &PageView::showCurrentSheet);
    connect(m_document, &EditorDocument::reloaded, this, &PageView::showCurrentSheet);
    connect(m_document, &EditorDocument::pageChanged, this, [this] {
        m_text->setDefaultTextColor(m_document->plainTextColor());
        updateSceneRect();
        viewport()->update();
    });
    m_text->setFocus();
}

PageView::~PageView() {
    // The scene announces selection changes while it deletes its items; the
    // layer must be gone before it hears them.
    delete m_objects;
    m_objects = nullptr;
}

void PageView::showCurrentSheet() {
    QTextDocument* text = m_document->current();
    if (text == m_shown)
        return;
    if (m_shown) {
        disconnect(m_shown, &QTextDocument::documentLayoutChanged, this, nullptr);
        disconnect(m_shown->documentLayout(), nullptr, this, nullptr);
    }
    m_shown = text;
    // Handing the document to the text item touches its formats; that is no
    // edit of the author's. It also lays the document out in full, unless it
    // is still empty, as it is while a file opens: then the layout runs in
    // steps from the event loop and the pages grow as it goes.
    m_document->quietly([&] { m_text->setDocument(text); });
    m_text->setDefaultTextColor(m_document->plainTextColor());
    followLayout();
    // A sheet that gets what the page layout cannot place changes to Qt's.
    connect(text, &QTextDocument::documentLayoutChanged, this, [this] {
        followLayout();
        updateSceneRect();
        viewport()->update();
    });
    QTextCursor start(text);
    m_text->setTextCursor(start);
    updateSceneRect();
    viewport()->update();
    centerOn(QPointF(PageGeometry(m_document->page()).pageSize().width() / 2, 0));
}

void PageView::followLayout() {
    m_repaintLimiter->follow(m_shown);
    m_layoutHeight = m_shown->documentLayout()->documentSize().height();
    connect(m_shown->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF& size) {
                m_layoutHeight = size.height();
                updateSceneRect();
            });
}

int PageView::pageCount() const {
    return PageGeometry(m_document->page()).pagesFor(m_layoutHeight);
}

void PageView::updateSceneRect() {
    const PageGeometry geometry(m_document->page());
    const QRectF rect(-PageGeometry::kGap, -m_verticalMargin, geometry.deskWidth(),
                      geometry.deskHeight(pageCount()) + 2 * m_verticalMargin);
    if (rect != sceneRect())
        setSceneRect(rect);
}

int PageView::visiblePage() const {
    const QPointF centre = mapToScene(viewport()->rect().center());
    return std::min(PageGeometry(m_document->page()).pageAt(centre.y()), pageCount() - 1);
}

QTextCursor PageView::textCursor() const {
    return m_text->textCursor();
}

QRectF PageView::caretRect() const {
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return {};
    const QTextLine line = layout->lineForTextPosition(cursor.positionInBlock());
    if (!line.isValid())
        return {};
    const QRectF box = m_text->document()->documentLayout()->blockBoundingRect(block);
    const qreal x = line.cursorToX(cursor.positionInBlock());
    return m_text->mapRectToScene(QRectF(box.left() + x, box.top() + line.y(), 1, line.height()));
}

void PageView::setTextCursor(const QTextCursor& cursor) {
    m_text->setTextCursor(cursor);
}

void PageView::setZoom(int percent) {
    if (percent < 10 || percent > 400 || percent == m_zoom)
        return;
    m_zoom = percent;
    setTransform(QTransform::fromScale(percent / 100.0, percent / 100.0));
}

void PageView::setDeskColour(const QColor& colour) {
    if (colour == m_deskColour)
        return;
    m_deskColour = colour;
    setBackgroundBrush(deskColour());
    viewport()->update();
}

QColor PageView::deskColour() const {
    return m_deskColour.isValid() ? m_deskColour : kDesk;
}

void PageView::setVerticalMargin(qreal margin) {
    margin = std::max<qreal>(0, margin);
    if (qFuzzyCompare(margin + 1, m_verticalMargin + 1))
        return;
    m_verticalMargin = margin;
    updateSceneRect();
}

void PageView::drawBackground(QPainter* painter, const QRectF& rect) {
    painter->fillRect(rect, deskColour());
    const PageGeometry geometry(m_document->page());
    const PagePainter pages(*m_document, geometry);
    const int count = pageCount();
    const int first = std::min(geometry.pageAt(rect.top()), count - 1);
    const int last = std::min(geometry.pageAt(rect.bottom()), count - 1);
    for (int index = first; index <= last; ++index)
        pages.paintPage(painter, index, count, rect);
}

// The view is the widget that holds the focus, so the application watches it
// for focus, key and mouse events. Mouse events really arrive at the
// viewport, though: each click there is shown to the view's watchers as
// well, and a click sent to the view itself is handed to the viewport, where
// it moves the caret like a real one.
bool PageView::event(QEvent* event) {
    // The view would hand Tab to the scene, whose text item types a tab
    // character; in a table the author means the next cell.
    if (event->type() == QEvent::KeyPress && stepThroughTable(static_cast<QKeyEvent*>(event)))
        return true;
    if (!m_relaying && isMouseEvent(event)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_relaying = true;
        sendRelayed(viewport(), mouse, viewport()->mapFrom(this, mouse->position()));
        m_relaying = false;
        return true;
    }
    return QGraphicsView::event(event);
}

bool PageView::viewportEvent(QEvent* event) {
    if (!m_relaying && isMouseEvent(event) && event->type() != QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_relaying = true;
        sendRelayed(this, mouse, viewport()->mapTo(this, mouse->position()));
        m_relaying = false;
    }
    return QGraphicsView::viewportEvent(event);
}

bool PageView::stepThroughTable(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab;
    const bool backtab = event->key() == Qt::Key_Backtab;
    if ((!tab && !backtab) || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
        m_objects->isEditing() || scene()->focusItem() != m_text)
        return false;
    const QTextCursor cursor = textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(cursor);
    const bool back = backtab || (event->modifiers() & Qt::ShiftModifier);
    setTextCursor(TableTools::stepCell(table, cell.row(), cell.column(), back));
    m_text->ensureVisible(m_text->document()->documentLayout()->blockBoundingRect(textCursor().block()));
    event->accept();
    Q_EMIT keyPressed(KeyCodes::windowsKeyCode(Qt::Key_Tab));
    return true;
}

void PageView::mousePressEvent(QMouseEvent* event) {
    QGraphicsView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A click into the text leaves the objects: a chosen object must not be
    // taken away by the next Backspace meant for the text.
    QGraphicsItem* hit = itemAt(event->position().toPoint());
    if (!hit || hit == m_text)
        m_objects->select({});
    // A click on the paper below the last line (or in a margin) lands on no
    // item, and the scene would leave the text without keyboard focus: the
    // author would type into nothing. The caret goes to the nearest place.
    if (!itemAt(event->position().toPoint())) {
        const QPointF inText = m_text->mapFromScene(mapToScene(event->position().toPoint()));
        const int position = m_text->document()->documentLayout()->hitTest(inText, Qt::FuzzyHit);
        if (position >= 0) {
            QTextCursor cursor = textCursor();
            cursor.setPosition(position);
            setTextCursor(cursor);
        }
        m_text->setFocus(Qt::MouseFocusReason);
    }
    Q_EMIT leftButtonDown();
}

// In revision mode deleting keeps the text, marked as deleted, and typing
// over a selection marks the selection deleted before the new text goes in.
bool PageView::deleteUnderRevision(QKeyEvent* event) {
    if (!m_document->revisionMode() || scene()->focusItem() != m_text)
        return false;
    const bool backspace = event->key() == Qt::Key_Backspace;
    const bool cut = event->matches(QKeySequence::Cut);
    const bool del = event->key() == Qt::Key_Delete || cut;
    QTextCursor cursor = textCursor();
    const bool typing = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!backspace && !del && !(typing && cursor.hasSelection()))
        return false;
    if (cut) {
        if (!cursor.hasSelection())
            return true;
        TextCommands(this).copy();
    }
    if (!cursor.hasSelection())
        cursor.movePosition(backspace ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter,
                            QTextCursor::KeepAnchor);
    const int end = cursor.selectionEnd();
    m_document->deleteText(cursor);
    // The caret goes before the struck text for Backspace, after it else.
    if (!backspace) {
        cursor.setPosition(std::min(end, m_document->current()->characterCount() - 1));
    }
    setTextCursor(cursor);
    return !typing;
}

template <typename F> void PageView::trackInsertion(F edit) {
    if (!m_document->revisionMode()) {
        edit();
        return;
    }
    // The typed text and its mark are one step of the history: undo must
    // never leave the text behind without its mark, or the mark without it.
    QTextDocument* text = m_document->current();
    QTextCursor step(text);
    step.beginEditBlock();
    const int before = text->characterCount();
    edit();
    const int grown = text->characterCount() - before;
    if (grown > 0) {
        const int caret = textCursor().position();
        m_document->markInserted(text, caret - grown, caret);
    }
    step.endEditBlock();
}

void PageView::inputMethodEvent(QInputMethodEvent* event) {
    // Pinyin on its way to a phrase is shown at the caret but is no text of
    // the author's yet: it must not mark the document changed.
    if (event->commitString().isEmpty() && event->replacementLength() == 0) {
        m_document->quietly([&] { QGraphicsView::inputMethodEvent(event); });
        return;
    }
    trackInsertion([&] { QGraphicsView::inputMethodEvent(event); });
    keepCaretLineShaped();
}

void PageView::undo() {
    QTextCursor cursor = textCursor();
    m_document->history().undo(&cursor);
    setTextCursor(cursor);
}

void PageView::redo() {
    QTextCursor cursor = textCursor();
    m_document->history().redo(&cursor);
    setTextCursor(cursor);
}

bool PageView::isHistoryKey(QKeyEvent* event, bool* redo) {
    *redo = false;
    // Every undo and redo binding holds Ctrl, Alt or Meta, or is a key of its
    // own; plain typing need not search the platform's bindings each time.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        event->key() != Qt::Key_Undo && event->key() != Qt::Key_Redo)
        return false;
    const QKeyCombination keys = event->keyCombination();
    *redo = event->matches(QKeySequence::Redo) || keys == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
            keys == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
    return *redo || event->matches(QKeySequence::Undo);
}

void PageView::keyPressEvent(QKeyEvent* event) {
    // Words typed into an object's own editor (a button's caption, a text
    // frame) are that editor's, whatever is chosen, undo keys included.
    if (m_objects->isEditing()) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // The text item would undo only its own text; the history also holds the
    // objects, in the order the author made the changes.
    bool again = false;
    if (isHistoryKey(event, &again)) {
        again ? redo() : undo();
        event->accept();
        return;
    }
    // Esc lets go of the chosen objects; the caret goes back to the text.
    if (event->key() == Qt::Key_Escape && !m_objects->selected().isEmpty()) {
        m_objects->select({});
        m_text->setFocus(Qt::OtherFocusReason);
        Q_EMIT keyPressed(KeyCodes::windowsKeyCode(event->key()));
        return;
    }
    // Delete takes chosen objects away rather than text under them. Objects
    // stay chosen only until the next click into the text (see
    // mousePressEvent), so a key meant for the text never takes one.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        m_objects->removeSelected()) {
        m_text->setFocus(Qt::OtherFocusReason);
        Q_EMIT keyPressed(KeyCodes::windowsKeyCode(event->key()));
        return;
    }
    if (!deleteUnderRevision(event))
        trackInsertion([&] { QGraphicsView::keyPressEvent(event); });
    keepCaretLineShaped();
    const int code = KeyCodes::windowsKeyCode(event->key());
    if (code != 0)
        Q_EMIT keyPressed(code);
}

void PageView::keepCaretLineShaped() {
    // A paragraph's layout lets its shaped glyphs go once laid out, so the
    // caret's position and every paint of its lines shape them again: three
    // times per key in the paragraph being written. That one paragraph keeps
    // them; the one the caret left lets them go at its next layout.
    const QTextBlock block = textCursor().block();
    // A block of a sheet that is gone must not be touched at all.
    if (m_shapedSheet && m_shapedBlock.document() == m_shapedSheet) {
        if (block == m_shapedBlock)
            return;
        if (m_shapedBlock.isValid())
            m_shapedBlock.layout()->setCacheEnabled(false);
    }
    m_shapedSheet = const_cast<QTextDocument*>(block.document());
    m_shapedBlock = block;
    if (block.isValid())
        block.layout()->setCacheEnabled(true);
}

void PageView::wheelEvent(QWheelEvent* event) {
    // Ctrl with the wheel zooms in steps of ten per cent, as in most editors.
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            setZoom(std::clamp(m_zoom + 10 * steps, 10, 400));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

QMenu* PageView::createTextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("正文右键菜单"));
    QTextDocument* text = m_document->current();
    const bool chosen = textCursor().hasSelection();
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    auto add = [menu](const QString& label, const QKeySequence& keys, bool enabled, auto call) {
        QAction* action = menu->addAction(label);
        action->setShortcut(keys);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, call);
    };
    add(QStringLiteral("撤消(&U)"), QKeySequence::Undo, m_document->history().canUndo(), [this] { undo(); });
    add(QStringLiteral("重做(&R)"), QKeySequence::Redo, m_document->history().canRedo(), [this] { redo(); });
    menu->addSeparator();
    add(QStringLiteral("剪切(&T)"), QKeySequence::Cut, chosen, [this] { TextCommands(this).cut(); });
    add(QStringLiteral("复制(&C)"), QKeySequence::Copy, chosen, [this] { TextCommands(this).copy(); });
    add(QStringLiteral("粘贴(&P)"), QKeySequence::Paste,
        clipboard && (clipboard->hasText() || clipboard->hasHtml()), [this] { TextCommands(this).paste(); });
    add(QStringLiteral("删除(&D)"), QKeySequence::Delete, chosen,
        [this] { TextCommands(this).deleteSelection(); });
    menu->addSeparator();
    add(QStringLiteral("全选(&A)"), QKeySequence::SelectAll, !text->isEmpty(),
        [this] { TextCommands(this).selectAll(); });
    return menu;
}

void PageView::contextMenuEvent(QContextMenuEvent* event) {
    // Objects keep their own menus; the text gets ours, so a paste or a
    // delete from the menu is recorded in revision mode like one by key.
    QGraphicsItem* hit = itemAt(event->pos());
    if (hit && hit != m_text) {
        QGraphicsView::contextMenuEvent(event);
        return;
    }
    QMenu* menu = createTextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void PageView::focusInEvent(QFocusEvent* event) {
    QGraphicsView::focusInEvent(event);
    // Clicking on the desk must not leave the caret without a home.
    if (!scene()->focusItem())
        m_text->setFocus();
}

} // namespace yz::editor
