/*
 * Builds the help text by reading the Markdown compiled into resources and replacing its marker
 * with a generated shortcut table. Only commands that have shortcuts get rows, and their menu
 * texts are stripped of accelerator marks.
 */
#include "manual.h"

#include "command_table.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace yz::app {

namespace {

const QString tableMark = QStringLiteral("{{快捷键表}}");

// "文件(&F)/插入页眉页脚" -> "文件 › 插入页眉页脚"
QString plainMenuPath(const QString& path) {
    QStringList parts = path.split(QLatin1Char('/'));
    for (QString& part : parts)
        part = Manual::plainMenuText(part);
    return parts.join(QStringLiteral(" › "));
}

} // namespace

QString Manual::written() {
    QFile file(QStringLiteral(":/help/manual.md"));
    // A missing resource gives an empty string, so markdown() is empty too.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString Manual::markdown() {
    QString text = written();
    // Every occurrence of the marker is replaced. Text without the marker stays unchanged.
    text.replace(tableMark, shortcutTable());
    return text;
}

QString Manual::shortcutTable() {
    QStringList rows{QStringLiteral("| 快捷键 | 命令 | 菜单 |"), QStringLiteral("|---|---|---|")};
    for (const CommandTable::Entry& entry : CommandTable::commands()) {
        if (entry.shortcuts.isEmpty())
            continue;
        QStringList keys;
        for (const QKeySequence& keySequence : entry.shortcuts)
            keys << keySequence.toString(QKeySequence::NativeText);
        rows << QStringLiteral("| %1 | %2 | %3 |")
                    .arg(keys.join(QStringLiteral("、")), plainMenuText(entry.text),
                         plainMenuPath(entry.menu));
    }
    return rows.join(QLatin1Char('\n'));
}

QString Manual::plainMenuText(const QString& text) {
    // This matches "&" plus any one character inside ASCII or full-width parentheses.
    static const QRegularExpression accelerator(QStringLiteral("[(（]&.[)）]"));
    QString plain = text;
    plain.remove(accelerator);
    // A doubled "&&" is a literal ampersand, so it is parked as \x01 while single ones are
    // removed. Example: "A&&B(&X)" becomes "A&&B", then "A\x01B", then "A&B".
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    plain.remove(QLatin1Char('&'));
    plain.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return plain;
}

} // namespace yz::app
