/*
 * Builds message requests for the convenience calls and converts menu-style filter pairs to Qt's
 * file-dialog filter syntax.
 */
#include "prompter.h"

namespace yz {

void Prompter::inform(const QString& text, const QString& caption) {
    MessageRequest request;
    request.text = text;
    request.caption = caption;
    message(request);
}

// The caption stays at the request's default "信息：".
void Prompter::warn(const QString& text) {
    MessageRequest request;
    request.text = text;
    request.icon = MessageIcon::Warning;
    message(request);
}

Answer Prompter::ask(const QString& text, const QString& caption, MessageButtons buttons) {
    MessageRequest request;
    request.text = text;
    request.caption = caption;
    request.icon = MessageIcon::Question;
    request.buttons = buttons;
    return message(request);
}

QString qtFileFilter(const QString& pairFilter) {
    const QStringList parts = pairFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts come in description-pattern pairs; a trailing unpaired part is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        // Qt separates patterns with spaces: "文本|*.txt;*.text" becomes "文本 (*.txt *.text)".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace yz
