#include "editor/edit_history.h"

#include <QTextCursor>
#include <QTextDocument>

namespace yz::editor {

// One undo step of the sheet's QTextDocument: one edit block, however many
// commands Qt keeps for it. It was done when recorded, so the first redo
// (QUndoStack::push calls it) does nothing. Qt's undo and redo go from block
// to block, so the document's command count is read back after each.
class EditHistory::TextStep : public QUndoCommand {
public:
    explicit TextStep(EditHistory* history) : m_history(history) {}
    void undo() override {
        QTextDocument* text = m_history->m_text;
        if (text && text->isUndoAvailable())
            text->undo(m_history->m_cursor);
        if (text)
            m_history->m_textSteps = text->availableUndoSteps();
    }
    void redo() override {
        QTextDocument* text = m_history->m_text;
        if (m_pushed && text && text->isRedoAvailable())
            text->redo(m_history->m_cursor);
        m_pushed = true;
        if (text)
            m_history->m_textSteps = text->availableUndoSteps();
    }

private:
    EditHistory* m_history;
    bool m_pushed = false;
};

// A change of the object list: both lists are kept (their pictures and
// embedded files are shared, not copied).
class EditHistory::ObjectsStep : public QUndoCommand {
public:
    ObjectsStep(EditHistory* history, QList<EwdObject> before, QList<EwdObject> after)
        : m_history(history), m_before(std::move(before)), m_after(std::move(after)) {}
    void undo() override { m_history->m_setObjects(m_before); }
    void redo() override {
        if (m_pushed)
            m_history->m_setObjects(m_after);
        m_pushed = true;
    }

private:
    EditHistory* m_history;
    QList<EwdObject> m_before;
    QList<EwdObject> m_after;
    bool m_pushed = false;
};

EditHistory::EditHistory(ObjectsSetter setObjects, QObject* parent)
    : QObject(parent), m_setObjects(std::move(setObjects)) {
    connect(&m_stack, &QUndoStack::indexChanged, this, &EditHistory::changed);
}

EditHistory::~EditHistory() {
    disconnect(m_watch);
}

void EditHistory::follow(QTextDocument* text) {
    disconnect(m_watch);
    m_stack.clear();
    m_text = text;
    m_textSteps = 0;
    if (text) {
        // Steps made before now belong to no history.
        text->clearUndoRedoStacks();
        m_watch = connect(text, &QTextDocument::undoCommandAdded, this, &EditHistory::catchUp);
    }
    Q_EMIT changed();
}

void EditHistory::catchUp() {
    if (m_replaying || !m_text)
        return;
    // Qt counts commands, and an edit block (a paste, 一键排版, a table)
    // holds many; Qt reports a step again when typing joins the last one.
    // Either way the author took one step when the count grew.
    const int steps = m_text->availableUndoSteps();
    if (steps > m_textSteps)
        m_stack.push(new TextStep(this));
    m_textSteps = steps;
}

void EditHistory::recordObjects(const QList<EwdObject>& before, const QList<EwdObject>& after) {
    if (m_replaying)
        return;
    m_stack.push(new ObjectsStep(this, before, after));
    endTextMerge();
}

void EditHistory::endTextMerge() {
    // Qt folds new typing into the sheet's previous text step while the
    // QTextDocument counts as modified (nothing else reads that flag). After an
    // object step or an undo the next typing must be a step of its own, in its
    // place in the history.
    if (m_text)
        m_text->setModified(false);
}

bool EditHistory::canUndo() const {
    return m_stack.canUndo();
}

bool EditHistory::canRedo() const {
    return m_stack.canRedo();
}

template <typename F> void EditHistory::replay(QTextCursor* cursor, F step) {
    m_cursor = cursor;
    m_replaying = true;
    step();
    m_replaying = false;
    endTextMerge();
    m_cursor = nullptr;
}

void EditHistory::undo(QTextCursor* cursor) {
    replay(cursor, [this] { m_stack.undo(); });
}

void EditHistory::redo(QTextCursor* cursor) {
    replay(cursor, [this] { m_stack.redo(); });
}

} // namespace yz::editor
