#pragma once

#include "ewd_content.h"

#include <QList>
#include <QObject>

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
};

} // namespace yz::editor
