/*
 * Places one editor at a time over an object on the graphics scene and turns what was typed into a
 * property map for the commit callback. A button caption gets a QLineEdit inside a proxy widget,
 * and a text frame gets a FrameTextEditor. Both entry points first end any open edit and then call
 * begin, which records the object and the item that had the focus, and puts the editor on top of
 * everything. Editing ends through finish, on Enter, Esc, a focus move elsewhere, or a new edit.
 * flush commits without closing and moves m_original forward, so later changes are measured from
 * what was already handed over.
 */
#include "editor/objects/in_place_editor.h"

#include "editor/editor_document.h"
#include "editor/objects/frame_text_editor.h"
#include "editor/objects/object_look.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextDocument>

namespace yz::editor {

namespace {
// Above every object of the page.
constexpr qreal kEditorZ = 1e6;

// What the button shows: buttons of older files may have no words.
QString caption(const EwdObject& object) {
    // An empty or missing "text" falls back to the default word, and pendingChanges compares
    // against the same fallback, so leaving the shown default untouched counts as no change.
    const QString text = object.properties.value(QStringLiteral("text")).toString();
    return text.isEmpty() ? QStringLiteral("按钮") : text;
}
} // namespace

InPlaceEditor::InPlaceEditor(QGraphicsScene* scene, Commit commit, QObject* parent)
    : QObject(parent), m_scene(scene), m_commit(std::move(commit)) {
    // This signal drives the rule that a click anywhere else keeps the words (see focusMoved).
    connect(m_scene, &QGraphicsScene::focusItemChanged, this, &InPlaceEditor::focusMoved);
}

InPlaceEditor::~InPlaceEditor() {
    // The scene outlives us by a moment and would tell us of the focus it
    // loses with the editor.
    disconnect(m_scene, nullptr, this, nullptr);
    // The editor is only non-null while an edit is open, so here finish never ran for it: the item
    // is taken out of the scene and deleted directly.
    if (m_editor) {
        m_scene->removeItem(m_editor);
        delete m_editor;
    }
}

bool InPlaceEditor::isEditing() const {
    return m_editor != nullptr;
}

void InPlaceEditor::editCaption(const EwdObject& object, const QRectF& rect) {
    // Any open edit is ended first, keeping its words, so there is only ever one editor on the
    // scene.
    finish(true);
    auto* line = new QLineEdit;
    line->setObjectName(QStringLiteral("buttonCaptionEdit"));
    line->setAlignment(Qt::AlignCenter);
    line->setText(caption(object));
    line->setMaxLength(200);
    QFont font = EditorDocument::defaultFont();
    // The font is 45% of the object's height, but at least 8 px: a 30 px button gives int(13.5) =
    // 13 px, and a 12 px one gives 5, which is raised to 8.
    font.setPixelSize(std::max(8, int(rect.height() * 0.45)));
    line->setFont(font);
    // The filter lets eventFilter see Esc before the line edit does.
    line->installEventFilter(this);
    auto* proxy = new QGraphicsProxyWidget;
    proxy->setWidget(line);
    proxy->setGeometry(rect);
    m_line = line;
    connect(line, &QLineEdit::returnPressed, this, [this] { finish(true); });
    begin(object, proxy);
    // begin gave the proxy item the scene focus; this also gives the focus to the widget inside
    // it.
    line->setFocus();
    // Typing replaces the whole caption; a click places the caret.
    line->selectAll();
}

void InPlaceEditor::editFrameText(const EwdObject& object, const QRectF& rect) {
    finish(true);
    auto* editor = new FrameTextEditor(rect.size());
    // The document is handed to the editor as its QObject child and goes with it. Clearing the
    // modified flag makes the freshly built text count as unchanged, so only typing makes
    // pendingChanges report it.
    QTextDocument* text = ObjectLook::frameText(object, rect.width()).release();
    text->setParent(editor);
    text->setModified(false);
    editor->setDocument(text);
    editor->setTextWidth(rect.width());
    editor->setPos(rect.topLeft());
    m_frame = editor;
    // In a frame, Esc keeps the words; on a caption, eventFilter discards them.
    connect(editor, &FrameTextEditor::escapePressed, this, [this] { finish(true); });
    begin(object, editor);
    QTextCursor end(text);
    end.movePosition(QTextCursor::End);
    editor->setTextCursor(end);
}

void InPlaceEditor::begin(const EwdObject& object, QGraphicsItem* editor) {
    m_original = object;
    // The previous focus item is read before the editor takes the focus, or m_home would be the
    // editor itself.
    m_home = m_scene->focusItem();
    m_editor = editor;
    editor->setZValue(kEditorZ);
    m_scene->addItem(editor);
    editor->setFocus(Qt::OtherFocusReason);
}

// Ends the edit, keeping the words, when the focus goes to an item outside the editor or to no
// item at all (now is null).
void InPlaceEditor::focusMoved(QGraphicsItem* now, QGraphicsItem*, Qt::FocusReason reason) {
    if (!m_editor)
        return;
    // The window losing the focus, or a menu opening, is no click elsewhere.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // A focus move within the editor, such as from the proxy to a child, leaves it open.
    if (now && (now == m_editor || m_editor->isAncestorOf(now)))
        return;
    finish(true);
}

// A caption yields "text" only when it differs from the original caption; a modified frame yields
// both "html" and "text". An empty map means there is nothing to commit.
QVariantMap InPlaceEditor::pendingChanges() const {
    QVariantMap changes;
    if (m_line) {
        if (m_line->text() != caption(m_original))
            changes.insert(QStringLiteral("text"), m_line->text());
    } else if (m_frame && m_frame->document()->isModified()) {
        changes.insert(QStringLiteral("html"), m_frame->document()->toHtml());
        changes.insert(QStringLiteral("text"), m_frame->document()->toPlainText());
    }
    return changes;
}

// Example: the caption "OK" is typed over as "Go". flush commits (the object with "OK", {text:
// Go}) and stores "Go" in m_original, so a finish with no further typing commits nothing.
void InPlaceEditor::flush() {
    if (!m_editor)
        return;
    const QVariantMap changes = pendingChanges();
    if (changes.isEmpty())
        return;
    const EwdObject before = m_original;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        m_original.properties.insert(it.key(), it.value());
    if (m_frame)
        m_frame->document()->setModified(false);
    m_commit(before, changes);
}

// The members are cleared before the item leaves the scene, so the focus change that the removal
// causes reaches focusMoved with m_editor null and does nothing.
void InPlaceEditor::finish(bool keep) {
    if (!m_editor)
        return;
    const QVariantMap changes = keep ? pendingChanges() : QVariantMap();
    // Gone from the scene at once; deleted once the event that ended the
    // editing (a key in the line edit, a click) has been handled.
    QGraphicsItem* editor = std::exchange(m_editor, nullptr);
    QGraphicsItem* home = std::exchange(m_home, nullptr);
    if (m_line)
        m_line->removeEventFilter(this);
    m_line = nullptr;
    m_frame = nullptr;
    // This must be read before removeItem, which takes the focus away from the editor.
    const bool hadFocus = m_scene->focusItem() == editor || editor->isAncestorOf(m_scene->focusItem());
    m_scene->removeItem(editor);
    if (auto* object = editor->toGraphicsObject())
        object->deleteLater();
    else
        delete editor;
    // The focus returns home only if the editor held it and the home item is still on the scene; a
    // rebuild may have replaced the items meanwhile.
    if (hadFocus && home && m_scene->items().contains(home))
        home->setFocus(Qt::OtherFocusReason);
    if (changes.isEmpty())
        return;
    // A copy of m_original is captured because a new edit begun before this queued call runs would
    // overwrite the member.
    QMetaObject::invokeMethod(
        this, [this, original = m_original, changes] { m_commit(original, changes); }, Qt::QueuedConnection);
}

// Esc on a caption ends the edit, throwing the words away; returning true keeps the key from the
// line edit.
bool InPlaceEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_line && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        finish(false);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace yz::editor
