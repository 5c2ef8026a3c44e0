#pragma once

#include <QObject>

namespace yz {
class Prompter;
}
namespace yz::editor {
class DocumentEditor;
}

namespace yz::app {

class CommonFileDialog;

// The menu "文件(&F)" and the close prompt.
class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(editor::DocumentEditor* editor, CommonFileDialog* dialog, Prompter* prompter,
                 QObject* parent);

    // The close prompt: true when the window may close.
    bool confirmClose();

public Q_SLOTS:
    void open();
    void save();
    void saveAs();
    void setPassword();
    void pageSetup();
    void printSetup();
    void print();
    void printPreview();
    void writePageImage();

private:
    editor::DocumentEditor* m_editor;
    CommonFileDialog* m_dialog;
    Prompter* m_prompter;
};

} // namespace yz::app
