/*
 * Mirrors the current sheet's objects in the EditorDocument as ObjectItems on the scene. User
 * actions on them become whole new object lists, written back through change. rebuild recreates
 * every item from the document, keeping the selection by list index. change sets m_changing so the
 * document's signal does not rebuild twice, then rebuilds once and sets the chosen selection.
 * Group ids widen any selection to whole groups. Captions and text frames are edited in place by
 * the owned InPlaceEditor, whose commits return through applyEdit.
 */
#include "editor/objects/object_layer.h"

#include "editor/editor_document.h"
#include "editor/objects/in_place_editor.h"
#include "editor/objects/object_item.h"
#include "editor/objects/object_painter.h"
#include "editor/page/page_geometry.h"

#include <QGraphicsScene>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace yz::editor {

namespace {
// Above the text, which sits at z 0; a watermark lies under it.
constexpr qreal kObjectsZ = 10;
} // namespace

ObjectLayer::ObjectLayer(EditorDocument* document, QGraphicsScene* scene, QObject* parent)
    : QObject(parent), m_document(document), m_scene(scene) {
    // Changes the layer makes itself, inside change, are skipped here; change rebuilds after them.
    const auto rebuildUnlessOwn = [this] {
        if (!m_changing)
            rebuild();
    };
    connect(m_document, &EditorDocument::objectsChanged, this, rebuildUnlessOwn);
    connect(m_document, &EditorDocument::reloaded, this, rebuildUnlessOwn);
    connect(m_document, &EditorDocument::currentSheetChanged, this, rebuildUnlessOwn);
    // Header, footer and background change with every status refresh, that
    // is with every click; the objects only move with the paper. Rebuilding
    // them then would cost their pictures and icons, and would take from
    // under the mouse the object of a double click begun.
    connect(m_document, &EditorDocument::pageChanged, this, [this, rebuildUnlessOwn] {
        // m_paper is the page as of the last rebuild; only size, orientation or margins moving it
        // on triggers a new one.
        const EwdPage& page = m_document->page();
        const auto paper = [](const EwdPage& p) {
            return std::tuple(p.paperType, p.widthHundredthsMm, p.heightHundredthsMm, p.landscape,
                              p.marginLeftHundredthsMm, p.marginTopHundredthsMm, p.marginRightHundredthsMm,
                              p.marginBottomHundredthsMm);
        };
        if (paper(page) != paper(m_paper))
            rebuildUnlessOwn();
    });
    // A click on one object of a group selects the whole group.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &ObjectLayer::widenToGroups);
    m_inPlace = new InPlaceEditor(
        m_scene,
        [this](const EwdObject& original, const QVariantMap& changes) { applyEdit(original, changes); },
        this);
    // Words typed over an object of another sheet or document have nowhere to go.
    const auto dropEditing = [this] { m_inPlace->finish(false); };
    // A reload or a sheet change throws any open edit away.
    connect(m_document, &EditorDocument::reloaded, this, dropEditing);
    connect(m_document, &EditorDocument::currentSheetChanged, this, dropEditing);
    rebuild();
}

// Item indices are positions in the whole object list, including other sheets, so the selection
// survives as long as positions do.
void ObjectLayer::rebuild() {
    m_paper = m_document->page();
    const QList<int> keep = selected();
    // Removing a selected item announces a selection change; the layer must
    // not walk its items while they go.
    const QList<ObjectItem*> old = std::exchange(m_items, {});
    {
        const QSignalBlocker blocker(m_scene);
        qDeleteAll(old);
    }
    const PageGeometry geometry(m_document->page());
    const QList<EwdObject>& objects = m_document->objects();
    // Objects of other sheets get no item, but the indices of the rest stay their list positions.
    for (int i = 0; i < objects.size(); ++i) {
        const EwdObject& object = objects.at(i);
        if (object.sheet != m_document->currentIndex())
            continue;
        // Both after the item's own mouse handling has finished.
        auto* item = new ObjectItem(
            i, object,
            [this] { QMetaObject::invokeMethod(this, &ObjectLayer::commitMoves, Qt::QueuedConnection); },
            [this, i] {
                QMetaObject::invokeMethod(
                    this, [this, i] { activate(i); }, Qt::QueuedConnection);
            });
        // A right-click selects that object, widened to its group, before the menu is asked for.
        item->setMenuRequest([this, i](QPoint at) {
            select({i});
            if (m_menuRequest)
                m_menuRequest(i, at);
        });
        // Pages are 1-based; a page below 1 is drawn on the first page.
        const QPointF corner = geometry.pageRect(std::max(0, object.page - 1)).topLeft();
        item->setPos(corner + QPointF(ObjectPainter::toPixels(object.geometry.left()),
                                      ObjectPainter::toPixels(object.geometry.top())));
        // A watermark goes under the text at z 0; other objects go at 10 plus their own z.
        item->setZValue(object.kind == ObjectPainter::Watermark ? -1 : kObjectsZ + object.z);
        m_scene->addItem(item);
        m_items << item;
    }
    select(keep);
}

// Sorted ascending; removeSelected relies on this to delete from the back.
QList<int> ObjectLayer::selected() const {
    QList<int> indices;
    for (const ObjectItem* item : m_items) {
        if (item->isSelected())
            indices << item->index();
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

void ObjectLayer::select(const QList<int>& indices) {
    // With signals blocked, setSelected does not re-enter widenToGroups through selectionChanged;
    // it is called once at the end instead.
    const QSignalBlocker blocker(m_scene);
    for (ObjectItem* item : std::as_const(m_items))
        item->setSelected(indices.contains(item->index()));
    widenToGroups();
}

// A group below 0 means no group.
void ObjectLayer::widenToGroups() {
    QSet<int> groups;
    for (const ObjectItem* item : std::as_const(m_items)) {
        if (item->isSelected() && item->object().group >= 0)
            groups.insert(item->object().group);
    }
    if (groups.isEmpty())
        return;
    const QSignalBlocker blocker(m_scene);
    for (ObjectItem* item : std::as_const(m_items)) {
        if (groups.contains(item->object().group))
            item->setSelected(true);
    }
}

void ObjectLayer::change(const QList<EwdObject>& objects, const QList<int>& selection) {
    m_changing = true;
    m_document->setObjects(objects);
    m_changing = false;
    rebuild();
    select(selection);
}

// The new object goes one above the highest z of all objects, or 0 when there are none, and
// becomes the only selection.
void ObjectLayer::add(const EwdObject& object) {
    QList<EwdObject> objects = m_document->objects();
    EwdObject added = object;
    int top = -1;
    for (const EwdObject& other : objects)
        top = std::max(top, other.z);
    added.z = top + 1;
    objects << added;
    change(objects, {int(objects.size()) - 1});
}

// Every item's position is read back: the page comes from its y, and the corner is rounded to
// whole tenths. Only objects whose rect or page differ count, and nothing is written when none
// moved.
void ObjectLayer::commitMoves() {
    const PageGeometry geometry(m_document->page());
    QList<EwdObject> objects = m_document->objects();
    bool moved = false;
    for (const ObjectItem* item : std::as_const(m_items)) {
        if (item->index() >= objects.size())
            continue;
        EwdObject& object = objects[item->index()];
        // An object dropped on another page belongs to that page from now on.
        const int page = geometry.pageAt(item->pos().y());
        const QPointF local = item->pos() - geometry.pageRect(page).topLeft();
        QRectF rect = object.geometry;
        rect.moveTopLeft(QPointF(std::round(ObjectPainter::toTenthsMm(local.x())),
                                 std::round(ObjectPainter::toTenthsMm(local.y()))));
        if (rect != object.geometry || page + 1 != object.page) {
            object.geometry = rect;
            object.page = page + 1;
            moved = true;
        }
    }
    if (moved)
        change(objects, selected());
}

// Example: bottoms at 400 and 520 both move to 520, the lowest edge on the page.
void ObjectLayer::alignBottom() {
    const QList<int> chosen = selected();
    if (chosen.size() < 2)
        return;
    QList<EwdObject> objects = m_document->objects();
    qreal bottom = objects.at(chosen.first()).geometry.bottom();
    for (int index : chosen)
        bottom = std::max(bottom, objects.at(index).geometry.bottom());
    for (int index : chosen)
        objects[index].geometry.moveBottom(bottom);
    change(objects, chosen);
}

// Every chosen object takes the width of the one first in the list; setWidth keeps the left edges.
void ObjectLayer::sameWidth() {
    const QList<int> chosen = selected();
    if (chosen.size() < 2)
        return;
    QList<EwdObject> objects = m_document->objects();
    const qreal width = objects.at(chosen.first()).geometry.width();
    for (int index : chosen)
        objects[index].geometry.setWidth(width);
    change(objects, chosen);
}

// Example: lefts 0, 300 and 800 with widths 100, 100 and 200 give a span of 0 to 1000 and a gap of
// (1000 − 400) / 2 = 300, so the new lefts are 0, 400 and 800.
void ObjectLayer::equalHorizontalSpacing() {
    QList<int> chosen = selected();
    if (chosen.size() < 3)
        return;
    QList<EwdObject> objects = m_document->objects();
    std::sort(chosen.begin(), chosen.end(),
              [&](int a, int b) { return objects.at(a).geometry.left() < objects.at(b).geometry.left(); });
    const qreal left = objects.at(chosen.first()).geometry.left();
    qreal right = left, widths = 0;
    for (int index : chosen) {
        right = std::max(right, objects.at(index).geometry.right());
        widths += objects.at(index).geometry.width();
    }
    const qreal gap = (right - left - widths) / (chosen.size() - 1);
    qreal x = left;
    for (int index : chosen) {
        objects[index].geometry.moveLeft(x);
        x += objects.at(index).geometry.width() + gap;
    }
    change(objects, selected());
}

// Objects are ordered by z, with ties kept in list order. Each chosen object swaps with the
// unchosen one step places away. Example: in [A, B, C] with A and C chosen and step +1, C is
// already top, so A swaps with B, giving [B, A, C]. Afterwards this sheet's z values are
// renumbered 0..n-1.
void ObjectLayer::shiftLayer(int step) {
    const QList<int> chosen = selected();
    if (chosen.isEmpty())
        return;
    QList<EwdObject> objects = m_document->objects();
    QList<int> order; // this sheet's objects, bottom layer first
    for (int i = 0; i < objects.size(); ++i) {
        if (objects.at(i).sheet == m_document->currentIndex())
            order << i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return objects.at(a).z < objects.at(b).z; });
    // Walk from the side the objects move towards, so neighbours in the
    // selection keep their order.
    for (int n = 0; n < order.size(); ++n) {
        const int position = step > 0 ? order.size() - 1 - n : n;
        const int target = position + step;
        if (!chosen.contains(order.at(position)) || target < 0 || target >= order.size() ||
            chosen.contains(order.at(target)))
            continue;
        std::swap(order[position], order[target]);
    }
    for (int layer = 0; layer < order.size(); ++layer)
        objects[order.at(layer)].z = layer;
    change(objects, chosen);
}

void ObjectLayer::bringForward() {
    shiftLayer(1);
}

void ObjectLayer::sendBackward() {
    shiftLayer(-1);
}

// Only seals and watermarks are worded here. m_ask returns nothing on cancel, which leaves the
// object unchanged.
void ObjectLayer::editText(int index) {
    QList<EwdObject> objects = m_document->objects();
    if (!m_ask || index < 0 || index >= objects.size())
        return;
    static const QList<int> worded = {ObjectPainter::RoundSeal, ObjectPainter::SquareSeal,
                                      ObjectPainter::Watermark};
    if (!worded.contains(objects.at(index).kind))
        return;
    const QString key = QStringLiteral("text");
    const std::optional<QString> text = m_ask(objects.at(index).properties.value(key).toString());
    if (!text)
        return;
    objects[index].properties.insert(key, *text);
    change(objects, {index});
}

// A button or text frame is edited in place, but only when an item exists for it on the current
// sheet. Other kinds go to m_activator first and then to editText.
void ObjectLayer::activate(int index) {
    const QList<EwdObject>& objects = m_document->objects();
    if (index < 0 || index >= objects.size())
        return;
    const EwdObject& object = objects.at(index);
    if (object.kind == ObjectPainter::Button || object.kind == ObjectPainter::TextFrame) {
        for (const ObjectItem* item : std::as_const(m_items)) {
            if (item->index() != index)
                continue;
            // Not chosen while its words are edited: Delete and Backspace
            // belong to the words then.
            select({});
            const QRectF rect(item->pos(), item->size());
            if (object.kind == ObjectPainter::Button)
                m_inPlace->editCaption(object, rect);
            else
                m_inPlace->editFrameText(object, rect);
            return;
        }
        return;
    }
    if (m_activator && m_activator(index))
        return;
    editText(index);
}

bool ObjectLayer::isEditing() const {
    return m_inPlace->isEditing();
}

void ObjectLayer::flushEditing() {
    m_inPlace->flush();
}

// Out-of-range or unchanged objects are ignored, so no empty step is written.
void ObjectLayer::replace(int index, const EwdObject& object) {
    QList<EwdObject> objects = m_document->objects();
    if (index < 0 || index >= objects.size() || objects.at(index) == object)
        return;
    objects[index] = object;
    // The choice stays as it is: after words edited in place the caret is
    // back in the text, and the next Backspace is meant for the text.
    change(objects, selected());
}

// The object may have moved in the list, or gone, while its words were
// edited; the words go to it wherever it is now, or nowhere.
void ObjectLayer::applyEdit(const EwdObject& original, const QVariantMap& changes) {
    const QList<EwdObject>& objects = m_document->objects();
    // The object is found by equality with its state when the editing began; if it changed since,
    // the words are dropped.
    const qsizetype index = objects.indexOf(original);
    if (index < 0)
        return;
    EwdObject edited = original;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        edited.properties.insert(it.key(), it.value());
    replace(int(index), edited);
}

// Removing from the back keeps the remaining indices valid: with 2 and 5 chosen, 5 goes first,
// then 2.
bool ObjectLayer::removeSelected() {
    const QList<int> chosen = selected();
    if (chosen.isEmpty())
        return false;
    QList<EwdObject> objects = m_document->objects();
    for (auto it = chosen.crbegin(); it != chosen.crend(); ++it)
        objects.removeAt(*it);
    change(objects, {});
    return true;
}

// The new id is one above the highest in use, or 0 when nothing is grouped; chosen objects leave
// any group they were in.
void ObjectLayer::group() {
    const QList<int> chosen = selected();
    if (chosen.size() < 2)
        return;
    QList<EwdObject> objects = m_document->objects();
    int id = -1;
    for (const EwdObject& object : objects)
        id = std::max(id, object.group);
    for (int index : chosen)
        objects[index].group = id + 1;
    change(objects, chosen);
}

} // namespace yz::editor
