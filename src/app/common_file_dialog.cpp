/*
 * Keeps one file request across uses: show passes it to the prompter and stores a nonempty chosen
 * name as the next default, while Cancel or an empty name gives nullopt.
 */
#include "common_file_dialog.h"

namespace yz::app {

CommonFileDialog::CommonFileDialog(Prompter* prompter, QObject* parent)
    : QObject(parent), m_prompter(prompter) {
    setObjectName(QStringLiteral("通用对话框1"));
    m_request.defaultSuffix = QStringLiteral("ewd");
}

std::optional<QString> CommonFileDialog::show() {
    std::optional<QString> chosen = m_prompter->chooseFile(m_request);
    if (chosen && !chosen->isEmpty()) {
        m_request.fileName = *chosen;
        return chosen;
    }
    return std::nullopt;
}

} // namespace yz::app
