#pragma once

#include "prompter.h"
#include "used_window.h"

#include <QString>

class QWidget;

class QMessageBox;

namespace yz {

// The Prompter of the running program: Qt's own modal dialogs, in Chinese.
class DialogPrompter : public Prompter {
public:
    explicit DialogPrompter(QWidget* parentWindow = nullptr) : m_parent(parentWindow) {}
    void setParentWindow(QWidget* parentWindow) { m_parent = parentWindow; }
    // Where a file dialog opens when the folder it was given cannot be used
    // (the data folder).
    void setStartFolder(const QString& folder) { m_startFolder = folder; }

    Answer message(const MessageRequest& request) override;
    void notify(const MessageRequest& request) override;
    std::optional<QString> input(const InputRequest& request) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;

    // Makes a message box wide enough for its caption and the title bar's
    // buttons.
    static void widenForCaption(QMessageBox* box);

private:
    // The window a box belongs to: the one the author used, else m_parent.
    QWidget* owner() const { return m_used.owner(m_parent); }

    QWidget* m_parent;
    QString m_startFolder;
    UsedWindow m_used;
};

} // namespace yz
