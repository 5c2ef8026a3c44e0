#pragma once

#include "editor/text_finder.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace yz::editor {

class DocumentEditor;

// "查找" and "替换": the buttons act on the editor's current sheet at once;
// the dialog stays open until "关闭".
class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    FindReplaceDialog(DocumentEditor* editor, bool replaceMode);

    QLineEdit* findField() const { return m_find; }
    QLineEdit* replaceField() const { return m_replace; }

    // The buttons' actions, callable by tests.
    bool findNext();
    void replaceOne();
    int replaceAll();

private:
    TextFinder::Replacer replacer() const;
    TextFinder::Options options() const;
    void notFound();

    DocumentEditor* m_editor;
    QLineEdit* m_find;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_caseSensitive;
    QCheckBox* m_wholeWords;
    QCheckBox* m_backward;
};

} // namespace yz::editor
