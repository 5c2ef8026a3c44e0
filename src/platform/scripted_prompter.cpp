/*
 * Implements the test prompter's three questions alike: each records its request in m_shown, then
 * hands out the next queued answer of its own kind, else a cancel-like default; messageTexts and
 * clear read and reset that shared record.
 */
#include "scripted_prompter.h"

namespace yz {

Answer ScriptedPrompter::message(const MessageRequest& request) {
    Shown shown{Shown::Kind::Message, request, {}, {}};
    m_shown.append(shown);
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    // With nothing queued, an Ok-only box gets Ok and any other button set gets Cancel.
    return request.buttons == MessageButtons::Ok ? Answer::Ok : Answer::Cancel;
}

std::optional<QString> ScriptedPrompter::input(const InputRequest& request) {
    Shown shown{Shown::Kind::Input, {}, request, {}};
    m_shown.append(shown);
    if (!m_inputs.isEmpty())
        return m_inputs.dequeue();
    return std::nullopt;
}

std::optional<QString> ScriptedPrompter::chooseFile(const FileDialogRequest& request) {
    Shown shown{Shown::Kind::File, {}, {}, request};
    m_shown.append(shown);
    if (!m_files.isEmpty())
        return m_files.dequeue();
    return std::nullopt;
}

QStringList ScriptedPrompter::messageTexts() const {
    QStringList texts;
    for (const Shown& s : m_shown)
        if (s.kind == Shown::Kind::Message)
            texts << s.message.text;
    return texts;
}

void ScriptedPrompter::clear() {
    m_answers.clear();
    m_inputs.clear();
    m_files.clear();
    m_shown.clear();
}

} // namespace yz
