#pragma once

#include "editor/ewd/ewd_content.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

class QGraphicsScene;

namespace yz::editor {

class EditorDocument;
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
    // Removes the selected objects; false when none was selected.
    bool removeSelected();

private:
    void rebuild();
    void commitMoves();
    void widenToGroups();
    void change(const QList<EwdObject>& objects, const QList<int>& selection);
    void shiftLayer(int step);

    EditorDocument* m_document;
    QGraphicsScene* m_scene;
    QList<ObjectItem*> m_items;
    bool m_changing = false;
    std::function<std::optional<QString>(const QString&)> m_ask;
};

} // namespace yz::editor
