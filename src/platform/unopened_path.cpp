/*
 * Tells the author, through the given Prompter, where a file or folder is when nothing opens it,
 * and copies the native path to the clipboard only when the answer is Yes.
 */
#include "unopened_path.h"

#include "prompter.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

namespace yz {

bool UnopenedPath::tell(Prompter& prompter, const QString& what, const QString& path) {
    const QString place = QDir::toNativeSeparators(path);
    MessageRequest request;
    request.text =
        QStringLiteral("没有找到能打开%1的程序。%1在：\n%2\n\n要把这个位置复制到剪贴板吗？").arg(what, place);
    request.icon = MessageIcon::Information;
    request.buttons = MessageButtons::YesNo;
    request.defaultButton = Answer::Yes;
    if (prompter.message(request) != Answer::Yes)
        return false;
    QGuiApplication::clipboard()->setText(place);
    return true;
}

} // namespace yz
