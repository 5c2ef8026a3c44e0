#include "file_commands.h"

#include "common_file_dialog.h"
#include "editor/document_editor.h"
#include "editor/document_files.h"
#include "editor/page_facet.h"
#include "platform/prompter.h"

#include <QFileInfo>

namespace yz::app {

FileCommands::FileCommands(editor::DocumentEditor* editor, CommonFileDialog* dialog, Prompter* prompter,
                           QObject* parent)
    : QObject(parent), m_editor(editor), m_dialog(dialog), m_prompter(prompter) {}

void FileCommands::open() {
    // The file is chosen first: after Cancel nothing is written and the old
    // document stays as it was, unsaved changes and all. Only once another
    // document is really coming does the old one go into its own file (or a
    // draft); only a document really opened is unmodified.
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.title = QStringLiteral("打开");
    request.filter = editor::DocumentFiles::openFilter();
    request.defaultSuffix = QStringLiteral("ewd");
    const std::optional<QString> chosen = m_prompter->chooseFile(request);
    if (!chosen || chosen->isEmpty())
        return;
    if (m_replaceGuard && !m_replaceGuard()) {
        warnTextNotSaved();
        return;
    }
    if (m_editor->openDocument(*chosen, QString(), false, true)) {
        m_editor->setModified(false);
        Q_EMIT documentOpened();
    }
}

void FileCommands::warnTextNotSaved() {
    MessageRequest request;
    request.text = QStringLiteral("当前章节的文字没能保存（原因见状态栏），为免丢失，暂不打开别的文档。");
    request.icon = MessageIcon::Warning;
    m_prompter->message(request);
}

bool FileCommands::save() {
    if (m_chapterSave) {
        QString error;
        if (const std::optional<bool> saved = m_chapterSave(&error)) {
            if (!*saved) {
                MessageRequest request;
                request.text = QStringLiteral("章节文件没有保存：%1").arg(error);
                request.icon = MessageIcon::Warning;
                m_prompter->message(request);
            }
            return *saved;
        }
    }
    const QString path = m_editor->documentPath();
    if (path.isEmpty()) {
        saveAs();
        return !m_editor->isModified();
    }
    if (!m_editor->saveToPath(path))
        return false;
    m_editor->setModified(false);
    return true;
}

void FileCommands::saveAs() {
    m_dialog->setKind(FileDialogRequest::Kind::Save);
    m_dialog->setFilter(QStringLiteral("砚舟(*.ewd)|*.ewd|OST文件|*.ost"));
    m_dialog->setTitle(QStringLiteral("另存为"));
    const auto chosen = m_dialog->show();
    if (!chosen)
        return;
    if (m_overwriteGuard && QFileInfo(*chosen).isFile() && !m_overwriteGuard(*chosen))
        return;
    // A copy: the document path stays where it was. Unmodified only once the
    // copy is really on disk.
    if (m_editor->writeCopy(*chosen))
        m_editor->setModified(false);
}

void FileCommands::setPassword() {
    m_editor->passwordDialog();
}
void FileCommands::pageSetup() {
    m_editor->pageFacet()->pageSetupDialog();
}
void FileCommands::printSetup() {
    m_editor->printerSetup();
}
void FileCommands::print() {
    m_editor->print(true);
}
void FileCommands::printPreview() {
    m_editor->printPreview();
}

void FileCommands::writePageImage() {
    m_dialog->setKind(FileDialogRequest::Kind::Save);
    m_dialog->setFilter(QStringLiteral("BMP文件|*.bmp"));
    const auto chosen = m_dialog->show();
    if (!chosen)
        return;
    m_editor->pageFacet()->writePageImage(*chosen, 1, 100, false);
}

bool FileCommands::confirmClose() {
    if (!m_editor->isModified())
        return true;
    const Answer answer = m_prompter->ask(QStringLiteral("当前文档已修改，是否保存？"),
                                          QStringLiteral("询问"), MessageButtons::YesNoCancel);
    switch (answer) {
    case Answer::Yes:
        // A chapter file that could not be written keeps the window open:
        // the author can still answer 否 once he knows the text is in a backup.
        return save() && !m_editor->isModified();
    case Answer::No:
        return true;
    default:
        return false;
    }
}

} // namespace yz::app
