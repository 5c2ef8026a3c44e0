#pragma once

#include "platform/prompter.h"

#include <QObject>
#include <optional>

namespace yz::app {

// The main window's one file dialog. Its settings persist between uses: each
// command sets only what it needs, so a title set by one command is shown by
// the next one that sets none, and the last chosen name is offered again.
class CommonFileDialog : public QObject {
    Q_OBJECT
public:
    CommonFileDialog(Prompter* prompter, QObject* parent);

    void setKind(FileDialogRequest::Kind kind) { m_request.kind = kind; }
    void setFilter(const QString& filter) { m_request.filter = filter; }
    void setTitle(const QString& title) { m_request.title = title; }
    QString title() const { return m_request.title; }
    QString fileName() const { return m_request.fileName; }

    // Shows the dialog; nullopt on Cancel. The chosen name is kept for next time.
    std::optional<QString> show();

private:
    Prompter* m_prompter;
    FileDialogRequest m_request;
};

} // namespace yz::app
