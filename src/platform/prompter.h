#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace yz {

// Every modal question the program asks goes through one Prompter. The real
// one shows Qt dialogs; tests install a ScriptedPrompter that answers from a
// queue and records what was asked, so no window ever blocks a test.

enum class MessageIcon { None, Information, Question, Warning, Critical };
enum class MessageButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct MessageRequest {
    QString text;
    QString caption = QStringLiteral("信息：");
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // The button Enter presses; unset: the first one.
    std::optional<Answer> defaultButton;
    // Own words for the Yes and No buttons ("继续写作"), where 是/否 would
    // leave the author guessing which one keeps him where he is.
    QString yesText;
    QString noText;
};

struct InputRequest {
    QString prompt;
    QString title = QStringLiteral("请输入：");
    QString initialText;
    bool password = false;
};

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;         // empty: the system's default title
    QString filter;        // "描述|*.a|描述2|*.b" pairs, as the menus spell them
    QString fileName;      // offered name, or full path
    QString directory;     // initial folder when fileName has none
    QString defaultSuffix; // appended to a name typed without one
};

class Prompter {
public:
    virtual ~Prompter() = default;

    virtual Answer message(const MessageRequest& request) = 0;
    // nullopt when the user cancelled.
    virtual std::optional<QString> input(const InputRequest& request) = 0;
    // nullopt when the user cancelled; otherwise the chosen full path.
    virtual std::optional<QString> chooseFile(const FileDialogRequest& request) = 0;

    // A message that does not wait for its answer, so the windows behind it
    // stay usable while it shows (the result of a background transfer).
    virtual void notify(const MessageRequest& request) { (void)message(request); }

    // Conveniences over message().
    void inform(const QString& text, const QString& caption = QStringLiteral("信息："));
    // A message with the warning icon: something the author asked for did not happen.
    void warn(const QString& text);
    Answer ask(const QString& text, const QString& caption, MessageButtons buttons);
};

// "砚舟(*.ewd)|*.ewd|OST文件|*.ost" -> "砚舟(*.ewd) (*.ewd);;OST文件 (*.ost)"
QString qtFileFilter(const QString& pairFilter);

} // namespace yz
