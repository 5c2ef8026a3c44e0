#pragma once

#include "editor/ewd/ewd_content.h"

#include <QList>
#include <QObject>
#include <QUndoStack>
#include <functional>

class QTextCursor;
class QTextDocument;

namespace yz::editor {

// The undo history of the sheet the author works in, in the order the edits
// were made: the sheet's own text steps (typing, formatting, tables and
// revision marks, all kept by its QTextDocument) and the changes of the
// floating objects. Opening a document or turning to another sheet starts a
// fresh history.
//
// The text steps stay with the QTextDocument; the history only keeps their
// places in line with the object steps. It counts the document's undo steps
// rather than its signals, because Qt reports a step again when an edit joins
// the previous one.
class EditHistory : public QObject {
    Q_OBJECT
public:
    using ObjectsSetter = std::function<void(const QList<EwdObject>&)>;

    // `setObjects` puts an object list back without recording it.
    EditHistory(ObjectsSetter setObjects, QObject* parent = nullptr);
    ~EditHistory() override;

    // Starts a fresh history over `text` (nullptr: none).
    void follow(QTextDocument* text);
    // An object list change just made; undo puts `before` back.
    void recordObjects(const QList<EwdObject>& before, const QList<EwdObject>& after);

    bool canUndo() const;
    bool canRedo() const;
    // The cursor, when given, ends where the text step took place.
    void undo(QTextCursor* cursor = nullptr);
    void redo(QTextCursor* cursor = nullptr);
    // True while an undo or redo is being carried out.
    bool isReplaying() const { return m_replaying; }

Q_SIGNALS:
    void changed();

private:
    class TextStep;
    class ObjectsStep;

    void catchUp();
    void endTextMerge();
    template <typename F> void replay(QTextCursor* cursor, F step);

    QUndoStack m_stack;
    ObjectsSetter m_setObjects;
    QTextDocument* m_text = nullptr;
    QMetaObject::Connection m_watch;
    // The document's own command count after the last step seen.
    int m_textSteps = 0;
    QTextCursor* m_cursor = nullptr;
    bool m_replaying = false;
};

} // namespace yz::editor
