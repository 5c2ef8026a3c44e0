#pragma once

#include "editor/ewd/ewd_content.h"
#include "editor/objects/frame_text_editor.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>

class QGraphicsItem;
class QGraphicsProxyWidget;
class QGraphicsScene;

namespace yz::editor {

// Editing an object's words where they stand: a line edit over a button's
// caption, a rich-text editor over a text frame. One edit at a time. Enter
// (caption) and Esc (frame) end it and keep the words, Esc on a caption
// throws the change away, and a click anywhere else keeps it.
//
// What was typed goes to `commit` with the object as it was when the
// editing began, after the event that ended it has been handled, so the
// object list changes outside any mouse or key handling of the scene.
class InPlaceEditor : public QObject {
    Q_OBJECT
public:
    using Commit = std::function<void(const EwdObject& original, const QVariantMap& changes)>;

    InPlaceEditor(QGraphicsScene* scene, Commit commit, QObject* parent = nullptr);
    ~InPlaceEditor() override;

    // `rect`: where the object stands on the scene.
    void editCaption(const EwdObject& object, const QRectF& rect);
    void editFrameText(const EwdObject& object, const QRectF& rect);
    bool isEditing() const;
    // Ends the editing, keeping the words or not.
    void finish(bool keep);
    // Hands what has been typed so far to `commit` at once and goes on
    // editing, so a save in between keeps it.
    void flush();

    // The editors while they are open (for tests).
    QLineEdit* captionEdit() const { return m_line; }
    FrameTextEditor* frameEditor() const { return m_frame; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin(const EwdObject& object, QGraphicsItem* editor);
    QVariantMap pendingChanges() const;
    void focusMoved(QGraphicsItem* now, QGraphicsItem* before, Qt::FocusReason reason);

    QGraphicsScene* m_scene;
    Commit m_commit;
    EwdObject m_original;
    QGraphicsItem* m_editor = nullptr; // the proxy or the frame editor, owned by the scene
    QPointer<QLineEdit> m_line;
    QPointer<FrameTextEditor> m_frame;
    QGraphicsItem* m_home = nullptr; // had the focus before, gets it back after Enter or Esc
};

} // namespace yz::editor
