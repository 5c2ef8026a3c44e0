#pragma once

#include "editor/ewd/ewd_content.h"

#include <QDialog>

class QListWidget;

namespace yz::editor {

class EditorDocument;

// "审阅修订": the revisions of the current sheet, one per line, each to
// accept or reject, or all at once.
class ReviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReviewDialog(EditorDocument* document, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    void acceptCurrent();
    void rejectCurrent();
    void acceptAll();
    void rejectAll();

private:
    void refresh();
    void settle(bool accept, bool all);

    EditorDocument* m_document;
    QList<EwdRevision> m_revisions;
    QListWidget* m_list;
};

} // namespace yz::editor
