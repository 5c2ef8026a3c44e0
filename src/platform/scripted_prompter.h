#pragma once

#include "prompter.h"

#include <QList>
#include <QQueue>

namespace yz {

// A Prompter for tests: every question is recorded, and answered from a queue
// filled beforehand. A question with no queued answer gets the "cancel"
// answer (Ok for a plain message box), so a forgotten answer never hangs.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        enum class Kind { Message, Input, File } kind;
        MessageRequest message;
        InputRequest input;
        FileDialogRequest file;
    };

    void queueAnswer(Answer answer) { m_answers.enqueue(answer); }
    // nullopt stands for Cancel.
    void queueInput(std::optional<QString> text) { m_inputs.enqueue(std::move(text)); }
    void queueFile(std::optional<QString> path) { m_files.enqueue(std::move(path)); }

    Answer message(const MessageRequest& request) override;
    std::optional<QString> input(const InputRequest& request) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;

    const QList<Shown>& shown() const { return m_shown; }
    // Texts of every message box shown so far, in order.
    QStringList messageTexts() const;
    int pendingAnswers() const { return m_answers.size() + m_inputs.size() + m_files.size(); }
    void clear();

private:
    QQueue<Answer> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<std::optional<QString>> m_files;
    QList<Shown> m_shown;
};

} // namespace yz
