#pragma once

#include "editor/ewd/ewd_content.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

class QGraphicsScene;

namespace yz::editor {

class EditorDocument;
class InPlaceEditor;
class ObjectItem;

// The layer of floating objects over the pages of the current sheet. The
// document's object list is the truth; the layer shows it as items and
// turns selections, moves and the arrange commands into changes of it.
class ObjectLayer : public QObject {
    Q_OBJECT
public:
    ObjectLayer(EditorDocument* document, QGraphicsScene* scene, QObject* parent = nullptr);

    // Adds an object and selects it alone.
    void add(const EwdObject& object);
    // Indices into the document's object list, lowest first.
    QList<int> selected() const;
    void select(const QList<int>& indices);

    void alignBottom();
    void sameWidth();
    void equalHorizontalSpacing();
    void bringForward();
    void sendBackward();
    void group();
    // Asks for the new words of a text frame, seal or watermark (nullopt:
    // cancelled). Set by the editor, which owns the prompter.
    void setTextAsker(std::function<std::optional<QString>(const QString&)> ask) { m_ask = std::move(ask); }
    // Lets the author retype the words of object `index`.
    void editText(int index);
    // What a double click on object `index` does: a button's caption and a
    // text frame's words are edited where they stand; other kinds go to the
    // activator (a chart's dialog, an embedded file opened), and what it
    // leaves to the text asker.
    void activate(int index);
    // Set by the editor: true when it took care of the object.
    void setActivator(std::function<bool(int)> activator) { m_activator = std::move(activator); }
    // Set by the editor: shows object `index`'s right-click menu at a point
    // of the screen.
    void setMenuRequest(std::function<void(int, QPoint)> request) { m_menuRequest = std::move(request); }
    bool isEditing() const;
    // Puts words being edited in place into the document without ending
    // the editing (before a save).
    void flushEditing();
    InPlaceEditor* inPlaceEditor() const { return m_inPlace; }
    // Puts `object` in place of object `index`, one change of the list; the
    // chosen objects stay chosen.
    void replace(int index, const EwdObject& object);
    // Removes the selected objects; false when none was selected.
    bool removeSelected();

private:
    void rebuild();
    void commitMoves();
    void widenToGroups();
    void change(const QList<EwdObject>& objects, const QList<int>& selection);
    void shiftLayer(int step);
    void applyEdit(const EwdObject& original, const QVariantMap& changes);

    EditorDocument* m_document;
    QGraphicsScene* m_scene;
    QList<ObjectItem*> m_items;
    bool m_changing = false;
    std::function<std::optional<QString>(const QString&)> m_ask;
    std::function<bool(int)> m_activator;
    std::function<void(int, QPoint)> m_menuRequest;
    InPlaceEditor* m_inPlace = nullptr;
    EwdPage m_paper; // the page the items were placed on
};

} // namespace yz::editor
