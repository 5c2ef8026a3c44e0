#pragma once

#include <QObject>
#include <functional>
#include <optional>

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

    // How "保存" saves a document that belongs to a chapter: nullopt when it
    // belongs to none (then it is written to the document path); else
    // whether the chapter file took it, and why not.
    using ChapterSave = std::function<std::optional<bool>(QString* error)>;
    void setChapterSave(ChapterSave save) { m_chapterSave = std::move(save); }
    // Asked before "打开" replaces the document (a chapter's document goes
    // into its chapter first); false keeps the document, with a word why.
    using ReplaceGuard = std::function<bool()>;
    void setReplaceGuard(ReplaceGuard guard) { m_replaceGuard = std::move(guard); }
    // Asked before "另存为" writes over an existing file (a chapter file is
    // kept as a copy first); false leaves the file alone, with a word why.
    using OverwriteGuard = std::function<bool(const QString& path)>;
    void setOverwriteGuard(OverwriteGuard guard) { m_overwriteGuard = std::move(guard); }

Q_SIGNALS:
    // "打开" put another document into the editor.
    void documentOpened();

public Q_SLOTS:
    void open();
    // True when the document is on disk afterwards.
    bool save();
    void saveAs();
    void setPassword();
    void pageSetup();
    void printSetup();
    void print();
    void printPreview();
    void writePageImage();

private:
    void warnTextNotSaved();

    editor::DocumentEditor* m_editor;
    CommonFileDialog* m_dialog;
    Prompter* m_prompter;
    ChapterSave m_chapterSave;
    ReplaceGuard m_replaceGuard;
    OverwriteGuard m_overwriteGuard;
};

} // namespace yz::app
